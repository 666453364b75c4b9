#pragma once

#include "InboxItem.h"
#include "InboxRow.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class LineLimitedLabel;
class QVBoxLayout;
class TextButton;

// The inbox at the top of the task list: a header with the number of candidates and buttons that act on all
// of them, then one row per candidate, oldest first. Hidden while there are none.
class InboxSection : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> approveAll;
        std::function<void()> dismissAll;
        std::function<void(const InboxItem &)> approve;
        std::function<void(const InboxItem &)> approveAndPin;
        std::function<void(const InboxItem &)> dismiss;
        std::function<void(const QUrl &)> openURL;
    };

    explicit InboxSection(QWidget *parent = nullptr);

    void setItems(const QList<InboxItem> &items);
    void setActions(Actions actions);

    QList<InboxRow *> rows() const { return m_order; }
    InboxRow *row(const QString &id) const { return m_rows.value(id); }
    LineLimitedLabel *titleLabel() const { return m_title; }
    QWidget *titleGroup() const { return m_titleGroup; }
    TextButton *approveAllButton() const { return m_approveAll; }
    TextButton *dismissAllButton() const { return m_dismissAll; }

private:
    InboxRow::Actions rowActions(const InboxItem &item) const;

    Actions m_actions;
    QWidget *m_titleGroup = nullptr;
    LineLimitedLabel *m_title = nullptr;
    TextButton *m_approveAll = nullptr;
    TextButton *m_dismissAll = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHash<QString, InboxRow *> m_rows;
    QList<InboxRow *> m_order;
};
