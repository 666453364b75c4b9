/*
 * Keeps a column of row widgets in step with a list of inbox items. setItems() stores the list,
 * drops the rows whose id has gone, and hands over to makeRows(), which reuses or creates rows by
 * id and calls itself again through a zero timer while some are missing. m_rows finds a row by id,
 * while m_order mirrors the rows in the layout below the header, so comparing it with the wanted
 * order tells whether the layout must change. Clicks travel back out through the callbacks in
 * m_actions.
 */
#include "InboxSection.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "SymbolLabel.h"
#include "TextButton.h"

#include <QHBoxLayout>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// QList's own comparison hands memcmp a null pointer for an empty list that never held anything.
bool sameRows(const QList<InboxRow *> &a, const QList<InboxRow *> &b)
{
    // The four-iterator form compares lengths too, so a list that is only the beginning of the
    // other does not match.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

} // namespace

InboxSection::InboxSection(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    const QColor teal = PanelTheme::teal();
    m_titleGroup = new QWidget(this);
    m_titleGroup->setToolTip(u"外部から届いたTODO候補（Claude/MCP/スクリプト経由）"_s);
    auto *group = new QHBoxLayout(m_titleGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(4);
    auto *symbol = new SymbolLabel(m_titleGroup);
    symbol->setSymbol(u"tray.and.arrow.down.fill"_s);
    symbol->setSymbolSize(9, SymbolIcons::Weight::bold);
    symbol->setTint(teal);
    symbol->setBoxSize(QSize(12, 12));
    group->addWidget(symbol, 0, Qt::AlignVCenter);
    m_title = new LineLimitedLabel(m_titleGroup);
    m_title->setTextFont(PanelFonts::tracked(PanelFonts::caption2(QFont::ExtraBold), 0.5));
    m_title->setTextColor(teal);
    // The width follows the size hint, so setItems() calls updateGeometry() once the count in the
    // text has changed.
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    group->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addWidget(m_titleGroup, 0, Qt::AlignVCenter);
    header->addStretch(1);

    m_approveAll = new TextButton(u"すべて追加"_s, this);
    m_approveAll->setTextFont(PanelFonts::caption2());
    m_approveAll->setTextColor(PanelTheme::accent());
    m_approveAll->setHelp(u"候補をすべてTODOに追加"_s);
    header->addWidget(m_approveAll, 0, Qt::AlignVCenter);
    m_dismissAll = new TextButton(u"すべて削除"_s, this);
    m_dismissAll->setTextFont(PanelFonts::caption2());
    m_dismissAll->setTextColor(PanelTheme::tertiary());
    m_dismissAll->setHelp(u"候補をすべて削除"_s);
    header->addWidget(m_dismissAll, 0, Qt::AlignVCenter);
    m_layout->addLayout(header);

    // The callback is looked up at the click, so setActions() may come later or replace it; an
    // empty one makes the click do nothing.
    connect(m_approveAll, &QAbstractButton::clicked, this, [this] {
        if (m_actions.approveAll)
            m_actions.approveAll();
    });
    connect(m_dismissAll, &QAbstractButton::clicked, this, [this] {
        if (m_actions.dismissAll)
            m_actions.dismissAll();
    });
    // Needs the title and the layout built above; starts the section at a count of 0 and hidden.
    setItems({});
}

void InboxSection::setActions(Actions actions)
{
    m_actions = std::move(actions);
    for (InboxRow *row : std::as_const(m_order))
        row->setActions(rowActions(row->item()));
}

// Binds the section's per-item callbacks to one item. Each closure holds its own copies of
// callback and item, so it does not depend on m_items, which setItems() replaces. A callback that
// is not set stays empty in the row's actions too.
InboxRow::Actions InboxSection::rowActions(const InboxItem &item) const
{
    InboxRow::Actions actions;
    if (m_actions.approve)
        actions.approve = [run = m_actions.approve, item] {
            run(item);
        };
    if (m_actions.approveAndPin)
        actions.approveAndPin = [run = m_actions.approveAndPin, item] {
            run(item);
        };
    if (m_actions.dismiss)
        actions.dismiss = [run = m_actions.dismiss, item] {
            run(item);
        };
    actions.openURL = m_actions.openURL;
    return actions;
}

void InboxSection::setItems(const QList<InboxItem> &items)
{
    m_title->setText(u"INBOX "_s + QString::number(items.size()));
    m_title->updateGeometry();
    m_items = items;

    QSet<QString> ids;
    ids.reserve(items.size());
    for (const InboxItem &item : items)
        ids.insert(item.id);
    // The row whose button caused this refresh may still be running it.
    bool removed = false;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Deletion waits for the event loop, so the row is hidden now to leave the screen at once.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
        removed = true;
    }
    if (removed) {
        // Taking every row out at once stays linear however many go; makeRows() puts the others back.
        detachRows();
        // Must match the emptied layout: with A, B, C losing B, makeRows() then compares A, C with
        // an empty list and adds both again.
        m_order.clear();
    }
    makeRows();
    setVisible(!items.isEmpty());
}

// Deletes only the layout items; the row widgets live on as children of the section. Counting down
// keeps the remaining indexes valid, and stopping at 1 spares the header at index 0.
void InboxSection::detachRows()
{
    // Everything after the header is a row.
    for (int i = m_layout->count() - 1; i >= 1; --i)
        delete m_layout->takeAt(i);
}

void InboxSection::makeRows()
{
    // Cleared first, so a timer still waiting from an earlier pass does nothing if this pass
    // completes the rows.
    m_passPending = false;
    QList<InboxRow *> order;
    order.reserve(m_items.size());
    QSet<InboxRow *> made;
    bool missing = false;
    for (const InboxItem &item : std::as_const(m_items)) {
        InboxRow *row = m_rows.value(item.id);
        if (!row) {
            if (made.size() >= kRowsPerPass) {
                missing = true;
                // Goes on instead of stopping, so existing rows further down still get their new
                // item and actions. With 250 new items the passes make 100, 100 and 50 rows.
                continue;
            }
            row = new InboxRow(this);
            m_rows.insert(item.id, row);
            made.insert(row);
        }
        row->setItem(item);
        row->setActions(rowActions(item));
        order.append(row);
    }

    if (!sameRows(order, m_order)) {
        // Showing a row lays out its parent at once: with the layout off, the batch is laid out once below
        // instead of once per row.
        m_layout->setEnabled(false);
        QList<InboxRow *> kept = order;
        kept.removeIf([&made](InboxRow *row) { return made.contains(row); });
        if (sameRows(kept, m_order)) {
            // Only new rows: each goes to its place, after the header.
            for (qsizetype i = 0; i < order.size(); ++i) {
                // Going upwards, all earlier rows are already in place, so index i + 1 is exact:
                // for A, N, B with N new, N goes in at 2, between A and B.
                if (made.contains(order.at(i)))
                    m_layout->insertWidget(static_cast<int>(i) + 1, order.at(i));
            }
        } else {
            detachRows();
            for (InboxRow *row : std::as_const(order))
                m_layout->addWidget(row);
        }
        for (InboxRow *row : std::as_const(made))
            row->show();
        m_order = order;
        m_layout->setEnabled(true);
        m_layout->invalidate();
        m_layout->activate();
    }

    if (missing) {
        m_passPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_passPending)
                makeRows();
        });
    }
}
