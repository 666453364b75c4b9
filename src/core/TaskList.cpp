#include "TaskList.h"

TaskList::TaskList(std::initializer_list<TaskItem> items)
{
    m_items.reserve(static_cast<qsizetype>(items.size()));
    for (const TaskItem &task : items)
        append(task);
}

TaskItem &TaskList::operator[](qsizetype i)
{
    Pointer &node = m_items[i];
    if (node->ref.loadRelaxed() != 1)
        node = Pointer(new Node(node->item));
    return node->item;
}

void TaskList::insert(qsizetype i, const TaskItem &task)
{
    Pointer node(new Node(task));
    if (m_items.isDetached()) {
        m_items.insert(i, std::move(node));
        return;
    }
    // A list shared with an undo step: made afresh at its exact length, where QList's own copy would leave
    // room to grow in every step that keeps it.
    QList<Pointer> next;
    next.reserve(m_items.size() + 1);
    next.append(m_items.cbegin(), m_items.cbegin() + i);
    next.append(std::move(node));
    next.append(m_items.cbegin() + i, m_items.cend());
    m_items = std::move(next);
}

bool operator==(const TaskList &a, const TaskList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const TaskList::Pointer &left = a.m_items.at(i);
        const TaskList::Pointer &right = b.m_items.at(i);
        if (left != right && left->item != right->item)
            return false;
    }
    return true;
}
