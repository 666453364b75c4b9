#pragma once

#include "TaskItem.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <compare>
#include <initializer_list>
#include <iterator>

// The flat task list. Each task is held as a shared value: a copy of the list (every undo step keeps one)
// shares each task with the list it was copied from, so it costs a pointer per task, and a change copies
// only the tasks it changes. Read it as a QList; the writing members copy a shared task before they change
// it, so no copy of the list ever sees a change made through another. Iterating never writes: a task is
// changed through operator[], first() or last() of a non-const list.
class TaskList
{
    struct Node : QSharedData
    {
        explicit Node(const TaskItem &value)
            : item(value)
        {}
        explicit Node(TaskItem &&value)
            : item(std::move(value))
        {}
        TaskItem item;
    };
    using Pointer = QExplicitlySharedDataPointer<Node>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TaskItem;
        using difference_type = qsizetype;
        using pointer = const TaskItem *;
        using reference = const TaskItem &;

        const_iterator() = default;

        reference operator*() const { return (*m_at)->item; }
        pointer operator->() const { return &(*m_at)->item; }
        reference operator[](difference_type n) const { return m_at[n]->item; }

        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        const_iterator &operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(m_at--); }
        const_iterator &operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_at - b.m_at; }
        friend bool operator==(const_iterator, const_iterator) = default;
        friend auto operator<=>(const_iterator, const_iterator) = default;

    private:
        friend class TaskList;
        explicit const_iterator(const Pointer *at)
            : m_at(at)
        {}
        const Pointer *m_at = nullptr;
    };
    using iterator = const_iterator;
    using value_type = TaskItem;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = const TaskItem &;
    using const_reference = const TaskItem &;

    TaskList() = default;
    TaskList(std::initializer_list<TaskItem> items);

    // ---- Reading ---------------------------------------------------------------------------------------

    qsizetype size() const { return m_items.size(); }
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool empty() const { return m_items.isEmpty(); }
    const TaskItem &at(qsizetype i) const { return m_items.at(i)->item; }
    const TaskItem &operator[](qsizetype i) const { return at(i); }
    const TaskItem &first() const { return at(0); }
    const TaskItem &last() const { return at(size() - 1); }
    const TaskItem &constFirst() const { return first(); }
    const TaskItem &constLast() const { return last(); }
    // The task at `i`, or an empty task past either end.
    TaskItem value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : TaskItem(); }

    const_iterator begin() const { return const_iterator(m_items.constData()); }
    const_iterator end() const { return const_iterator(m_items.constData() + m_items.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Whether the task at `i` is the very value held at `j` of `other` (and not only an equal one).
    bool sharesTask(qsizetype i, const TaskList &other, qsizetype j) const
    {
        return m_items.at(i) == other.m_items.at(j);
    }

    // ---- Writing ---------------------------------------------------------------------------------------

    // The task at `i`, to change; a task that other lists share is copied first.
    TaskItem &operator[](qsizetype i);
    TaskItem &first() { return (*this)[0]; }
    TaskItem &last() { return (*this)[size() - 1]; }

    void append(const TaskItem &task) { m_items.append(Pointer(new Node(task))); }
    void append(TaskItem &&task) { m_items.append(Pointer(new Node(std::move(task)))); }
    // Appends the task at `i` of `source`, shared rather than copied.
    void appendFrom(const TaskList &source, qsizetype i) { m_items.append(source.m_items.at(i)); }
    void prepend(const TaskItem &task) { insert(0, task); }
    void insert(qsizetype i, const TaskItem &task);
    void removeAt(qsizetype i) { m_items.removeAt(i); }
    template<typename Predicate>
    qsizetype removeIf(Predicate predicate)
    {
        return m_items.removeIf([&](const Pointer &node) { return predicate(std::as_const(node->item)); });
    }
    void reserve(qsizetype size) { m_items.reserve(size); }
    void clear() { m_items.clear(); }

    // Equal tasks in the same order; shared tasks are not compared field by field.
    friend bool operator==(const TaskList &a, const TaskList &b);

private:
    QList<Pointer> m_items;
};

Q_DECLARE_METATYPE(TaskList)
