/*
 * Keeps the layout items and answers each new geometry with one call of the callback, moving no
 * item itself.
 */
#include "TaskListLayout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TaskListLayout::TaskListLayout(QWidget *viewport, std::function<void()> place)
    : QLayout(viewport)
    , m_place(std::move(place))
{
    // The viewport's size is the scroll area's to decide.
    setSizeConstraint(QLayout::SetNoConstraint);
    setContentsMargins(0, 0, 0, 0);
}

TaskListLayout::~TaskListLayout()
{
    // A QLayout subclass owns the items it was given; one handed out by takeAt() has left the list
    // and belongs to the caller.
    qDeleteAll(m_items);
}

void TaskListLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *TaskListLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which is how walkers of a layout find its end.
    return m_items.value(index);
}

QLayoutItem *TaskListLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int TaskListLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QSize TaskListLayout::sizeHint() const
{
    return {};
}

void TaskListLayout::invalidate()
{
    QLayout::invalidate();
    // Posted events of this kind are merged into one.
    if (QWidget *viewport = parentWidget())
        QCoreApplication::postEvent(viewport, new QEvent(QEvent::LayoutRequest));
}

void TaskListLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (m_place)
        m_place();
}
