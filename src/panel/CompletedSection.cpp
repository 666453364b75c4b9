/*
 * Shows the finished tasks under a collapsible header while keeping row widgets just for the
 * visible band. New values, a new band and a moved or resized rows area all end in placeRows(),
 * which reuses rows by task id, makes the absent ones and drops the rest. Clicks do not change the
 * section itself: they go out through the actions, and the result comes back through setValues().
 * The rows sit at computed positions, so their fixed height is what makes the arithmetic work.
 */
#include "CompletedSection.h"

#include "ContentButton.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "SymbolButton.h"
#include "TextButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSpacing = 5;

} // namespace

CompletedSection::CompletedSection(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 2, 0, 0);
    header->setSpacing(8);
    const QColor secondary = PanelTheme::secondary();
    m_expand = new ContentButton(this);
    auto *label = new QHBoxLayout(m_expand);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(4);
    m_chevron = new SymbolButton(m_expand);
    m_chevron->setSymbol(u"chevron.right"_s);
    m_chevron->setSymbolSize(8, SymbolIcons::Weight::bold);
    m_chevron->setTint(secondary);
    m_chevron->setBoxSize(QSize(10, 12));
    label->addWidget(m_chevron, 0, Qt::AlignVCenter);
    m_header = new LineLimitedLabel(m_expand);
    m_header->setTextFont(PanelFonts::caption2(QFont::DemiBold));
    m_header->setTextColor(secondary);
    // The fixed width comes from the label's size hint, which is why setValues() calls
    // updateGeometry() after changing the text.
    m_header->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->addWidget(m_header, 0, Qt::AlignVCenter);
    header->addWidget(m_expand, 0, Qt::AlignVCenter);
    header->addStretch(1);

    m_clear = new TextButton(u"クリア"_s, this);
    m_clear->setTextFont(PanelFonts::caption2());
    m_clear->setTextColor(PanelTheme::tertiary());
    m_clear->setHelp(u"完了済みのタスクをまとめて削除（元に戻せます）"_s);
    header->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_layout->addLayout(header);

    m_rowsArea = new QWidget(this);
    m_rowsArea->setVisible(false);
    m_rowsArea->installEventFilter(this);
    m_layout->addWidget(m_rowsArea);
    // Until the list says what it shows: a panel's height of rows.
    m_bandBottom = 2000;

    connect(m_expand, &QAbstractButton::clicked, this, [this] {
        if (m_actions.toggleExpanded)
            m_actions.toggleExpanded();
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_actions.clearCompleted)
            m_actions.clearCompleted();
    });
    // Comes last because it touches the widgets built above. It starts the section collapsed and
    // hidden, as there are no tasks yet.
    setValues({});
}

// Distance from the top of one row to the top of the next: a row height of 26 gives 31.
int CompletedSection::pitch()
{
    return CompletedRow::rowHeight() + kSpacing;
}

void CompletedSection::setShownBand(int top, int bottom)
{
    if (top == m_bandTop && bottom == m_bandBottom)
        return;
    m_bandTop = top;
    m_bandBottom = bottom;
    placeRows();
}

// Matches the row widgets to the tasks inside the band. With a pitch of 31, an area starting at y
// 20 and a band from 330 to 640, first is 310 / 31 = 10 and last is 620 / 31 + 1 = 21, so rows 10
// to 20 exist. A collapsed list counts as empty, which removes its rows.
void CompletedSection::placeRows()
{
    const TaskList &tasks = m_values.tasks;
    const qsizetype count = m_values.isExpanded ? tasks.size() : 0;
    const int origin = m_rowsArea->y();
    const qsizetype first = std::clamp<qsizetype>((m_bandTop - origin) / pitch(), 0, count);
    // The extra one covers a row cut by the band's lower edge. Using first as the lower bound
    // keeps the range from turning negative when the band lies outside the rows.
    const qsizetype last = std::clamp<qsizetype>((m_bandBottom - origin) / pitch() + 1, first, count);

    QHash<QUuid, CompletedRow *> kept;
    kept.reserve(last - first);
    for (qsizetype i = first; i < last; ++i) {
        const TaskItem &task = tasks.at(i);
        // Taking the row out of m_rows means that whatever is left there after the loop is no
        // longer wanted.
        CompletedRow *row = m_rows.take(task.id);
        if (!row)
            row = new CompletedRow(m_rowsArea);
        // The callbacks hold a copy of the task, so a changed task needs new ones; an unchanged
        // row keeps both.
        if (row->task() != task) {
            row->setTask(task);
            row->setActions(rowActions(task));
        }
        const QRect frame(0, static_cast<int>(i * pitch()), m_rowsArea->width(), CompletedRow::rowHeight());
        if (row->geometry() != frame)
            row->setGeometry(frame);
        if (row->isHidden())
            row->show();
        kept.insert(task.id, row);
    }
    // The row whose button caused this refresh may still be running it.
    for (CompletedRow *gone : std::as_const(m_rows)) {
        // Hidden at once, since deleteLater() waits for the event loop and the row would stay on
        // screen until then.
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
}

// The hash has no order, so the tasks are walked instead, stopping once as many rows are found as
// exist.
QList<CompletedRow *> CompletedSection::rows() const
{
    QList<CompletedRow *> ordered;
    ordered.reserve(m_rows.size());
    for (const TaskItem &task : m_values.tasks) {
        if (CompletedRow *row = m_rows.value(task.id))
            ordered.append(row);
        if (ordered.size() == m_rows.size())
            break;
    }
    return ordered;
}

bool CompletedSection::eventFilter(QObject *watched, QEvent *event)
{
    // The rows follow the area's width, and its place under the header decides which rows the band holds.
    if (watched == m_rowsArea && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeRows();
    return QWidget::eventFilter(watched, event);
}

QString CompletedSection::headerText(int count)
{
    return u"完了済み "_s + QString::number(count);
}

// Rows that already exist get the new callbacks here; those made later get them in placeRows().
void CompletedSection::setActions(Actions actions)
{
    m_actions = std::move(actions);
    for (CompletedRow *row : std::as_const(m_rows))
        row->setActions(rowActions(row->task()));
}

// Binds the task into callbacks that take no argument. They copy the section's function too, so
// they stay whole when m_actions is replaced. A missing action stays unset, which the row checks
// for.
CompletedRow::Actions CompletedSection::rowActions(const TaskItem &task) const
{
    CompletedRow::Actions actions;
    if (m_actions.restore)
        actions.restore = [run = m_actions.restore, task] {
            run(task);
        };
    if (m_actions.deleteTask)
        actions.deleteTask = [run = m_actions.deleteTask, task] {
            run(task);
        };
    return actions;
}

void CompletedSection::setValues(const Values &values)
{
    // The flag lets the first call through even when its values equal the default ones.
    if (m_hasValues && values == m_values)
        return;
    // Stored before the area is resized, because that can trigger placeRows() through the event
    // filter, which reads m_values.
    m_values = values;
    m_hasValues = true;

    m_header->setText(headerText(static_cast<int>(values.tasks.size())));
    m_header->updateGeometry();
    // A quarter turn points the chevron down while the list is open.
    m_chevron->setRotation(values.isExpanded ? 90.0 : 0.0);
    m_expand->setToolTip(values.isExpanded ? u"完了済みを閉じる"_s : u"完了済みを表示"_s);
    m_expand->setAccessibleName(m_header->text());

    const qsizetype count = values.isExpanded ? values.tasks.size() : 0;
    // The last row has no gap below it: three rows at a pitch of 31 take 93 - 5 = 88. No rows give
    // 0 rather than -5.
    m_rowsArea->setFixedHeight(count > 0 ? static_cast<int>(count * pitch()) - kSpacing : 0);
    m_rowsArea->setVisible(count > 0);
    placeRows();
    setVisible(!values.tasks.isEmpty());
}
