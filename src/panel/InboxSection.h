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
// of them, then one row per candidate, oldest first. Hidden while there are none. A burst of candidates gets
// its rows a batch at a time, one batch per pass of the event loop, so the panel keeps answering while a
// tool drops thousands of files at once; the header counts them all at once.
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

    // The rows made in one pass of the event loop; the first batch is made at once.
    static constexpr int kRowsPerPass = 100;

    explicit InboxSection(QWidget *parent = nullptr);

    void setItems(const QList<InboxItem> &items);
    void setActions(Actions actions);

    // The rows made so far, in list order; rows of a large burst follow in later passes.
    QList<InboxRow *> rows() const { return m_order; }
    bool isMakingRows() const { return m_passPending; }
    InboxRow *row(const QString &id) const { return m_rows.value(id); }
    LineLimitedLabel *titleLabel() const { return m_title; }
    QWidget *titleGroup() const { return m_titleGroup; }
    TextButton *approveAllButton() const { return m_approveAll; }
    TextButton *dismissAllButton() const { return m_dismissAll; }

private:
    InboxRow::Actions rowActions(const InboxItem &item) const;
    // Brings the rows up to date with m_items, making at most kRowsPerPass new ones; schedules the next
    // pass when rows are still missing.
    void makeRows();
    void detachRows();

    Actions m_actions;
    QWidget *m_titleGroup = nullptr;
    LineLimitedLabel *m_title = nullptr;
    TextButton *m_approveAll = nullptr;
    TextButton *m_dismissAll = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<InboxItem> m_items;
    QHash<QString, InboxRow *> m_rows;
    QList<InboxRow *> m_order;
    bool m_passPending = false;
};
