#pragma once

#include <QLayout>
#include <QList>
#include <functional>

// The layout of the task list's viewport. It holds the list's sections so that Qt's layout machinery treats
// them as it treats any laid-out widget: a section that is shown, hidden or changes its size, and a row that
// is shown or changes its size, makes the viewport lay out again, at once when a widget is shown and after
// the current event otherwise. Placing is the list's own business: each time the layout is set it calls
// `place`. Qt asks for a new layout only when the last one was its own; the list also places things
// itself, so every invalidation asks for one.
class TaskListLayout : public QLayout
{
    Q_OBJECT

public:
    TaskListLayout(QWidget *viewport, std::function<void()> place);
    ~TaskListLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    std::function<void()> m_place;
    QList<QLayoutItem *> m_items;
};
