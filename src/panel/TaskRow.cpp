/*
 * Measures, shows and edits one task of the list. The measuring functions work from values alone,
 * so a row's height is known without a widget; they have to agree with what applyValues() and
 * updateControls() show. setValues() brings the state in, controls are made when first needed and
 * put in their order by place(), and hover and editing decide which of them show. A click does not
 * change the task here: it runs a callback from setActions(), and the result comes back through
 * setValues().
 */
#include "TaskRow.h"

#include "AnimatedValue.h"
#include "CapsuleLabel.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelLineEdit.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "QuadrantMenus.h"
#include "ReorderHandle.h"
#include "RowIconButton.h"
#include "SymbolButton.h"
#include "SymbolLabel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The dynamic property in which place() keeps a control's rank on the widget itself, to compare it
// with controls added later.
constexpr const char *kRankProperty = "kestraneRowRank";
// The row's frame: padding, the gap between its controls, and the fixed boxes of the controls.
constexpr int kSubtaskLeading = 26;
constexpr int kTopLevelLeading = 5;
constexpr int kTrailingPadding = 8;
constexpr int kVerticalPadding = 7;
constexpr int kSpacing = 7;
// These boxes size the widgets and also feed restingTitleWidth() and restingHeight(), so a change
// here reaches both.
constexpr QSize kSubtaskSpacer{4, 18};
constexpr QSize kCheckbox{18, 18};
constexpr QSize kChevron{14, 18};
constexpr QSize kBadge{17, 17};
constexpr QSize kNowIndicator{14, 18};
constexpr QMargins kCountPadding{6, 2, 6, 2};
// The title's size hint is its one-line width, up to this.
constexpr int kTitleHintWidth = 320;

QFont countFont()
{
    return PanelFonts::caption2(QFont::DemiBold);
}

// The capsule of a collapsed family's count, as wide as CapsuleLabel makes it.
int countCapsuleWidth(int count)
{
    // Kept per count, since the same few numbers are measured again and again. A text 13.2 wide
    // gives 14 + 6 + 6 = 26. Font and padding must stay those that ensureCount() sets.
    static QHash<int, int> widths;
    auto known = widths.constFind(count);
    if (known == widths.cend()) {
        const qreal advance = QFontMetricsF(countFont()).horizontalAdvance(QString::number(count));
        known = widths.insert(count, static_cast<int>(std::ceil(advance)) + kCountPadding.left() +
                                         kCountPadding.right());
    }
    return *known;
}

int countCapsuleHeight()
{
    static const int height = static_cast<int>(std::ceil(PanelFonts::lineHeight(countFont()))) +
                              kCountPadding.top() + kCountPadding.bottom();
    return height;
}

int titleLineHeight(bool isSubtask)
{
    // Each of the two fonts is measured once, on the first call, and the result is kept for the
    // life of the process.
    static const qreal topLevel = PanelFonts::lineHeight(TaskRow::titleFont(false));
    static const qreal subtask = PanelFonts::lineHeight(TaskRow::titleFont(true));
    return static_cast<int>(isSubtask ? subtask : topLevel);
}

} // namespace

// Widths passed to titleLineCount() and preferredHeight() have to be measured in this font, the
// one applyValues() gives the title.
QFont TaskRow::titleFont(bool isSubtask)
{
    return isSubtask ? PanelFonts::system(12.5, QFont::Medium) : PanelFonts::system(13);
}

// The controls of a resting row from leading to trailing, as applyValues() and updateControls() show them:
// the grip or the subtask spacer, the checkbox, the chevron or the number badge, the title, the count
// capsule, and for the NOW row the pin indicator. Only the title can shrink, so it gets whatever width the
// fixed boxes and the gaps between them leave.
int TaskRow::restingTitleWidth(const Values &values, int width)
{
    const bool hasChildren = values.childCount > 0;
    // Every resting row has three items: the grip or spacer, the checkbox and the title. Each
    // further control adds its width to `fixed` and one to `items`, which stands for one more gap.
    int fixed = values.isSubtask ? kSubtaskSpacer.width() : ReorderHandle::boxSize.width();
    fixed += kCheckbox.width();
    int items = 3;
    if (hasChildren) {
        fixed += kChevron.width();
        ++items;
    } else if (values.subtaskNumber) {
        fixed += kBadge.width();
        ++items;
    }
    if (hasChildren && !values.isExpanded) {
        fixed += countCapsuleWidth(values.childCount);
        ++items;
    }
    if (values.isActive) {
        fixed += kNowIndicator.width();
        ++items;
    }
    const int leading = values.isSubtask ? kSubtaskLeading : kTopLevelLeading;
    // A numbered subtask in a row 300 wide has fixed = 4 + 18 + 17 = 39 and four items, so the
    // title gets 300 - 26 - 8 - 39 - 7 * 3 = 206. A row too narrow for its controls gives 0, which
    // titleLineCount() takes as one line.
    return std::max(0, width - leading - kTrailingPadding - fixed - kSpacing * (items - 1));
}

int TaskRow::titleLineCount(const QString &title, qreal naturalWidth, int width)
{
    // As LineLimitedLabel breaks it: a title that is wider than its place, or holds a line break, wraps
    // and is cut after the second line.
    if (title.isEmpty() || width <= 0)
        return 1;
    // A title exactly as wide as its place still fits: 206 in 206 is one line, 206.5 is not.
    if (naturalWidth <= width && !title.contains(u'\n'))
        return 1;
    return titleLines;
}

// The row is as high as its tallest control or its title, whichever is more, plus 7 above and
// below. For a numbered subtask with a title line of 15, one line gives max(18, 15) + 14 = 32 and
// two give max(18, 30) + 14 = 44. The branches follow those of restingTitleWidth().
int TaskRow::restingHeight(const Values &values, int lines)
{
    int controls = std::max(values.isSubtask ? kSubtaskSpacer.height() : ReorderHandle::boxSize.height(),
                            kCheckbox.height());
    if (values.childCount > 0) {
        controls = std::max(controls, kChevron.height());
        if (!values.isExpanded)
            controls = std::max(controls, countCapsuleHeight());
    } else if (values.subtaskNumber) {
        controls = std::max(controls, kBadge.height());
    }
    if (values.isActive)
        controls = std::max(controls, kNowIndicator.height());
    const int title = lines * titleLineHeight(values.isSubtask);
    return std::max(controls, title) + 2 * kVerticalPadding;
}

// The height at the title's own hint width instead of a real row width. A title 200.4 wide gets
// 201 + 1 = 202 and stays on one line; one of 400 is held to 320 and wraps.
int TaskRow::preferredHeight(const Values &values, qreal naturalWidth)
{
    const int hintWidth = std::min(static_cast<int>(std::ceil(naturalWidth)) + 1, kTitleHintWidth);
    return restingHeight(values, titleLineCount(values.task.title, naturalWidth, hintWidth));
}

TaskRow::TaskRow(QWidget *coordinateSpace, QWidget *parent)
    : QWidget(parent)
    , m_space(coordinateSpace)
    , m_hover(new AnimatedValue(0.0, this))
{
    setAttribute(Qt::WA_Hover);
    // The hover fill is read from m_hover while painting, so each step of the fade has to ask for
    // a repaint.
    connect(m_hover, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));

    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(kSpacing);
    m_layout->setContentsMargins(kTopLevelLeading, kVerticalPadding, kTrailingPadding, kVerticalPadding);

    // The checkbox and the title belong to every row and are made here; the other controls wait
    // for the ensure functions.
    m_checkbox = new SymbolButton(this);
    m_checkbox->setSymbolSize(14);
    m_checkbox->setBoxSize(kCheckbox);
    place(m_checkbox, Rank::checkbox);

    m_title = new LineLimitedLabel(this);
    m_title->setMaximumLines(titleLines);
    place(m_title, Rank::title, 1);

    connect(m_checkbox, &QAbstractButton::clicked, this, [this] { run(m_actions.toggleDone); });
    connect(m_title, &LineLimitedLabel::clicked, this, [this] {
        // A done task cannot be pinned by a click, and its title carries no tool tip offering it.
        if (!m_values.task.isDone)
            run(m_actions.setActive);
    });
}

// An action left empty is skipped, so its control simply does nothing.
void TaskRow::run(const std::function<void()> &action) const
{
    // A copy runs: the store change it makes refreshes the list, which replaces this row's callbacks (and
    // the one running) while it still runs.
    if (const std::function<void()> copy = action)
        copy();
}

void TaskRow::setActions(Actions actions)
{
    m_actions = std::move(actions);
    // An editor that already exists holds the old handlers and gets the new ones here; one made
    // later takes them from m_actions in ensureEditor().
    if (m_editor)
        m_editor->setUndoHandlers(m_actions.undo, m_actions.redo);
}

void TaskRow::setValues(const Values &values)
{
    // m_hasValues lets the first call through even when the values equal a default Values; without
    // it such a row would never get its handle, symbol or text.
    if (m_hasValues && values == m_values)
        return;
    m_values = values;
    m_hasValues = true;
    applyValues();
}

// Brings every control in line with m_values. Controls no longer needed are hidden, not deleted,
// so each pointer is tested before use. The editor's text is not touched: a refresh during an edit
// keeps the draft.
void TaskRow::applyValues()
{
    const TaskItem &task = m_values.task;
    const bool done = task.isDone;
    const bool subtask = m_values.isSubtask;

    m_layout->setContentsMargins(subtask ? kSubtaskLeading : kTopLevelLeading, kVerticalPadding,
                                 kTrailingPadding, kVerticalPadding);
    // Subtask rows keep an empty box where the grip of a top-level row is; neither exists until needed.
    if (subtask)
        ensureSubtaskSpacer();
    else
        ensureHandle();
    if (m_subtaskSpacer)
        m_subtaskSpacer->setVisible(subtask);
    if (m_handle)
        m_handle->setVisible(!subtask);

    m_checkbox->setSymbol(done ? u"checkmark.circle.fill"_s : u"circle"_s);
    m_checkbox->setTint(done ? PanelTheme::green() : PanelTheme::secondary());
    m_checkbox->setHelp(done ? u"未完了に戻す"_s : u"完了にする"_s);

    const bool hasChildren = m_values.childCount > 0;
    if (hasChildren)
        ensureChevron();
    if (m_chevron)
        m_chevron->setVisible(hasChildren);
    if (hasChildren) {
        m_chevron->setRotation(m_values.isExpanded ? 90.0 : 0.0);
        m_chevron->setTint(m_values.isExpanded ? PanelTheme::accent() : PanelTheme::secondary());
        m_chevron->setHelp(m_values.isExpanded
                               ? u"サブタスクを閉じる"_s
                               : u"サブタスクを開く（" + QString::number(m_values.childCount) + u"件）");
    }
    // Children win over the number, so chevron and badge never show together. The measuring
    // functions make the same choice, and so does the condition for the count below.
    const bool showsBadge = !hasChildren && m_values.subtaskNumber.has_value();
    if (showsBadge)
        ensureBadge();
    if (m_badge)
        m_badge->setVisible(showsBadge);
    if (showsBadge) {
        m_badge->setText(QString::number(*m_values.subtaskNumber));
        m_badge->setHelp(u"サブタスク " + QString::number(*m_values.subtaskNumber) + u" / " +
                         QString::number(m_values.subtaskTotal));
    }

    m_title->setText(task.title);
    m_title->setTextFont(titleFont(subtask));
    m_title->setStrikeOut(done);
    m_title->setTextColor(done ? PanelTheme::secondary() : PanelTheme::primary());
    m_title->setToolTip(done ? QString() : u"クリックでNOWにピン留め"_s);

    const bool showsCount = hasChildren && !m_values.isExpanded;
    if (showsCount)
        ensureCount();
    if (m_count)
        m_count->setVisible(showsCount);
    if (showsCount) {
        m_count->setText(QString::number(m_values.childCount));
        m_count->setHelp(u"サブタスク" + QString::number(m_values.childCount) + u"件");
    }

    // A row that turned from top-level to subtask still has its handle, hidden, and keeps it up to
    // date.
    if (m_handle)
        m_handle->setDragging(m_values.isDragging);

    applyOpacity();
    // Also tells the layout that the row's size may have changed, which new text or a new font can
    // cause.
    updateControls();
    update();
}

// A factor on top of the row's own opacity, 0 to 1: a done row at presence 0.5 is drawn at 0.55 *
// 0.5 = 0.275.
void TaskRow::setPresence(qreal presence)
{
    if (presence == m_presence)
        return;
    m_presence = presence;
    applyOpacity();
}

void TaskRow::applyOpacity()
{
    const qreal opacity = rowOpacity() * m_presence;
    // Only a row that is not fully opaque carries an effect, because an effect makes Qt draw the
    // row and its children into a pixmap first.
    if (opacity < 1.0) {
        if (!m_opacity) {
            m_opacity = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(m_opacity);
        }
        m_opacity->setOpacity(opacity);
    } else if (m_opacity) {
        // The widget owns its effect and deletes it here, so m_opacity must not be used again and
        // is cleared.
        setGraphicsEffect(nullptr);
        m_opacity = nullptr;
    }
}

// Decides what shows from three things: m_values, m_hovering and m_editing. Whoever changes one of
// them calls this afterwards.
void TaskRow::updateControls()
{
    const bool done = m_values.task.isDone;
    if (m_handle)
        m_handle->setShown(m_hovering || m_values.isReorderHinted || m_values.isDragging);

    // At rest only the NOW row needs the group. Rows that were never hovered, edited or pinned do
    // not make its seven widgets at all.
    const bool needsTrailing = m_editing || m_hovering || m_values.isActive;
    if (needsTrailing)
        ensureTrailing();
    if (m_trailing) {
        // Adding and splitting are offered for open top-level tasks only; buildContextMenu()
        // follows the same rule.
        const bool topLevelOpen = !m_values.isSubtask && !done;
        const bool hoverGroup = m_hovering && !m_editing;
        // ensureTrailing() makes these together with the group, so the test of m_trailing covers
        // them all. A hovered open top-level row that is not NOW shows rename, add, split, delete
        // and pin; once its edit begins, only save is left.
        m_save->setVisible(m_editing);
        m_rename->setVisible(hoverGroup);
        m_addSubtask->setVisible(hoverGroup && topLevelOpen);
        m_split->setVisible(hoverGroup && topLevelOpen);
        m_delete->setVisible(hoverGroup);
        m_nowIndicator->setVisible(m_values.isActive);
        m_pin->setVisible(!m_values.isActive && hoverGroup && !done);
        m_trailing->setVisible(needsTrailing);
        // Its width changed with its buttons; the row's layout asks it afresh.
        m_trailing->updateGeometry();
    }

    // The title and the editor take turns in the same stretch of the row, exactly one of them
    // showing.
    m_title->setVisible(!m_editing);
    if (m_editor)
        m_editor->setVisible(m_editing);
    // The controls take room from the title, which may wrap or unwrap: whoever places the row measures it
    // again. Hiding a control does not tell the row's parent by itself.
    updateGeometry();
}

// Puts the widget before the first one of higher rank, or at the end if there is none. A chevron
// made long after the title thus still lands in front of it. Everything in m_layout should come in
// through here: a widget without the property reads as rank 0.
void TaskRow::place(QWidget *widget, Rank rank, int stretch)
{
    // Controls are made when first needed; each goes in at its place in the row's fixed order.
    widget->setProperty(kRankProperty, static_cast<int>(rank));
    int index = 0;
    for (; index < m_layout->count(); ++index) {
        const QWidget *other = m_layout->itemAt(index)->widget();
        if (other && other->property(kRankProperty).toInt() > static_cast<int>(rank))
            break;
    }
    // A stretching widget gets no alignment and fills its cell; the fixed ones keep their height
    // and are centred beside it.
    m_layout->insertWidget(index, widget, stretch, stretch ? Qt::Alignment() : Qt::AlignVCenter);
}

void TaskRow::ensureSubtaskSpacer()
{
    if (m_subtaskSpacer)
        return;
    m_subtaskSpacer = new QWidget(this);
    m_subtaskSpacer->setFixedSize(kSubtaskSpacer);
    place(m_subtaskSpacer, Rank::spacer);
}

void TaskRow::ensureHandle()
{
    if (m_handle)
        return;
    m_handle = new ReorderHandle(m_space, this);
    place(m_handle, Rank::handle);
    connect(m_handle, &ReorderHandle::moved, this, [this](QPointF location, QSizeF translation) {
        // isDragging is set by the list through setValues(), not here. Until it arrives, each move
        // runs dragStarted again; afterwards only dragChanged follows.
        if (!m_values.isDragging)
            run(m_actions.dragStarted);
        // Looked up after dragStarted has run, since that may have replaced the callbacks, and
        // copied for the reason given in run().
        if (const auto dragChanged = m_actions.dragChanged)
            dragChanged(location, translation);
    });
    connect(m_handle, &ReorderHandle::released, this, [this](QPointF location) {
        if (const auto dragEnded = m_actions.dragEnded)
            dragEnded(location);
    });
}

void TaskRow::ensureChevron()
{
    if (m_chevron)
        return;
    m_chevron = new SymbolButton(this);
    m_chevron->setSymbol(u"chevron.right"_s);
    m_chevron->setSymbolSize(9, SymbolIcons::Weight::bold);
    m_chevron->setBoxSize(kChevron);
    place(m_chevron, Rank::chevron);
    connect(m_chevron, &QAbstractButton::clicked, this, [this] { run(m_actions.toggleExpanded); });
}

void TaskRow::ensureBadge()
{
    if (m_badge)
        return;
    m_badge = new CapsuleLabel(this);
    m_badge->setFixedSize(kBadge);
    // No padding, so that the number has the whole 17 pixel box to itself.
    m_badge->setPadding(QMargins());
    m_badge->setTextFont(PanelFonts::rounded(9, QFont::Bold));
    m_badge->setTextColor(PanelTheme::accent());
    m_badge->setFill(PanelTheme::withOpacity(PanelTheme::accent(), 0.14));
    place(m_badge, Rank::badge);
}

void TaskRow::ensureCount()
{
    if (m_count)
        return;
    m_count = new CapsuleLabel(this);
    m_count->setTextFont(countFont());
    m_count->setTextColor(PanelTheme::accent());
    m_count->setFill(PanelTheme::withOpacity(PanelTheme::accent(), 0.12));
    // Unlike the badge this capsule has no fixed size; its width follows the number, and
    // countCapsuleWidth() predicts it from the same font and padding.
    m_count->setPadding(kCountPadding);
    place(m_count, Rank::count);
    connect(m_count, &CapsuleLabel::clicked, this, [this] { run(m_actions.toggleExpanded); });
}

void TaskRow::ensureTrailing()
{
    if (m_trailing)
        return;
    // The group is a single item of the row's layout, with its own gap of 5 inside. At rest it
    // holds just the NOW indicator and is 14 wide, which is what restingTitleWidth() counts for an
    // active row.
    m_trailing = new QWidget(this);
    auto *row = new QHBoxLayout(m_trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    const QColor tint = PanelTheme::secondary();
    m_save = new RowIconButton(u"checkmark"_s, u"保存"_s, tint, m_trailing);
    m_rename = new RowIconButton(u"pencil"_s, u"名前を編集"_s, tint, m_trailing);
    m_addSubtask =
        new RowIconButton(u"plus.rectangle.on.folder"_s, u"サブタスクを手動追加"_s, tint, m_trailing);
    m_split = new RowIconButton(u"list.bullet.indent"_s, u"AIでサブタスクに分割"_s, tint, m_trailing);
    m_delete = new RowIconButton(u"trash"_s, u"削除（元に戻せます）"_s, tint, m_trailing);
    m_pin = new RowIconButton(u"pin"_s, u"NOWにピン留め"_s, tint, m_trailing);
    m_nowIndicator = new SymbolLabel(m_trailing);
    m_nowIndicator->setSymbol(u"pin.fill"_s);
    m_nowIndicator->setSymbolSize(10, SymbolIcons::Weight::medium);
    m_nowIndicator->setTint(PanelTheme::accent());
    m_nowIndicator->setBoxSize(kNowIndicator);
    m_nowIndicator->setToolTip(u"NOWにピン留め中"_s);
    // The order here is the order on screen; hidden buttons take no room.
    for (QWidget *widget : {static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_rename),
                            static_cast<QWidget *>(m_addSubtask), static_cast<QWidget *>(m_split),
                            static_cast<QWidget *>(m_delete), static_cast<QWidget *>(m_nowIndicator),
                            static_cast<QWidget *>(m_pin)})
        row->addWidget(widget, 0, Qt::AlignVCenter);
    place(m_trailing, Rank::trailing);

    connect(m_save, &QAbstractButton::clicked, this, &TaskRow::commitEditing);
    connect(m_rename, &QAbstractButton::clicked, this, &TaskRow::beginEditing);
    connect(m_addSubtask, &QAbstractButton::clicked, this, [this] { run(m_actions.addSubtask); });
    connect(m_split, &QAbstractButton::clicked, this, [this] { run(m_actions.splitTask); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { run(m_actions.deleteTask); });
    connect(m_pin, &QAbstractButton::clicked, this, [this] { run(m_actions.setActive); });
}

void TaskRow::ensureEditor()
{
    if (m_editor)
        return;
    m_editor = new PanelLineEdit(this);
    m_editor->setFont(PanelFonts::system(13));
    m_editor->setPlaceholderText(u"TODO"_s);
    m_editor->setHandlesEscape(true);
    m_editor->setUndoHandlers(m_actions.undo, m_actions.redo);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, PanelTheme::primary());
    palette.setColor(QPalette::PlaceholderText, PanelTheme::tertiary());
    m_editor->setPalette(palette);
    // Hidden explicitly before it enters the layout, which would otherwise show it along with a
    // visible row. updateControls() shows it when an edit begins.
    m_editor->setVisible(false);
    place(m_editor, Rank::editor, 1);
    connect(m_editor, &PanelLineEdit::submitted, this, &TaskRow::commitEditing);
    connect(m_editor, &PanelLineEdit::escapePressed, this, &TaskRow::cancelEditing);
}

// The text stays in the editor after an edit ends, so this is a live draft only while editing;
// before the first edit it is empty.
QString TaskRow::draftTitle() const
{
    return m_editor ? m_editor->text() : QString();
}

void TaskRow::beginEditing()
{
    ensureEditor();
    // When the editor itself has the focus, an edit is being started over, and the widget
    // remembered the first time is kept. With no focus anywhere null is remembered, and
    // giveBackFocus() then just clears the focus.
    if (QWidget *focused = QApplication::focusWidget(); focused != m_editor)
        m_focusBeforeEditing = focused;
    m_editor->setText(m_values.task.title);
    m_editing = true;
    // Shows the editor first, since a hidden widget cannot take the focus right away.
    updateControls();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TaskRow::commitEditing()
{
    // Enter and the save button both lead here; once the edit is over a further call does nothing.
    if (!m_editing)
        return;
    // Read before any callback runs, and passed on as typed, empty or unchanged text included.
    const QString title = m_editor->text();
    giveBackFocus();
    // m_editing is still set while this runs, so a refresh caused by the new title updates the
    // hidden label and leaves the editor in place. The label is shown only below, by then with
    // whatever values arrived.
    if (const auto updateTitle = m_actions.updateTitle)
        updateTitle(title);
    m_editing = false;
    updateControls();
}

void TaskRow::cancelEditing()
{
    if (!m_editing)
        return;
    // Must come before the editor is hidden, as in commitEditing(). The draft is dropped simply by
    // showing the title label again, which has kept up with the values.
    giveBackFocus();
    m_editing = false;
    updateControls();
}

void TaskRow::giveBackFocus()
{
    // Hiding a focused field hands the keyboard to the next field of the window (the goal), which would
    // then take the next keystrokes and save them. The keyboard goes back where it was instead, or
    // nowhere.
    const QPointer<QWidget> before = std::exchange(m_focusBeforeEditing, nullptr);
    // The user has already moved the keyboard elsewhere, and it stays there. The remembered widget
    // is forgotten in this case too.
    if (!m_editor->hasFocus())
        return;
    // The widget may have been destroyed, hidden, disabled or moved to another window during the
    // edit; QPointer turns the first case into null.
    if (before && before->isVisible() && before->isEnabled() && before->window() == window())
        before->setFocus(Qt::OtherFocusReason);
    else
        m_editor->clearFocus();
}

void TaskRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    // Only the fill fades; the buttons appear or go at once with updateControls().
    m_hover->animateTo(hovering ? 1.0 : 0.0, PanelMotion::hover());
    updateControls();
}

// The settled fill, in order of precedence: NOW, hover, subtask, plain. paintEvent() takes the NOW
// colour from here but repeats the other three as the ends of its fade, so their opacities have to
// be changed in both places.
QColor TaskRow::rowBackground() const
{
    if (m_values.isActive)
        return PanelTheme::withOpacity(PanelTheme::accent(), 0.12);
    if (m_hovering)
        return PanelTheme::withOpacity(PanelTheme::primary(), 0.07);
    if (m_values.isSubtask)
        return PanelTheme::withOpacity(PanelTheme::accent(), 0.055);
    return PanelTheme::withOpacity(PanelTheme::primary(), 0.04);
}

qreal TaskRow::rowOpacity() const
{
    // Comes before the done state: a done row being dragged is drawn at 0.22, not 0.55.
    if (m_values.isDragging)
        return 0.22;
    if (m_values.task.isDone)
        return 0.55;
    return 1.0;
}

// Names the controls by their help or tool tip, roughly from leading to trailing. isHidden() is
// asked instead of isVisible(), so the answer does not depend on the window being shown. A done
// task's title has no tool tip and appears as an empty string.
QStringList TaskRow::visibleControls() const
{
    QStringList controls;
    auto add = [&controls](const QWidget *widget, const QString &name) {
        if (widget && !widget->isHidden() && (!widget->parentWidget() || !widget->parentWidget()->isHidden()))
            controls.append(name);
    };
    // The name is read from the widget before add() can test the pointer, so controls made on
    // demand are tested out here. The editor's name is a constant, and add() itself skips a null
    // editor.
    if (m_handle)
        add(m_handle, m_handle->toolTip());
    add(m_checkbox, m_checkbox->help());
    if (m_chevron)
        add(m_chevron, m_chevron->help());
    if (m_badge)
        add(m_badge, m_badge->toolTip());
    add(m_title, m_title->toolTip());
    add(m_editor, u"editor"_s);
    if (m_count)
        add(m_count, m_count->toolTip());
    if (m_trailing && !m_trailing->isHidden()) {
        for (const SymbolButton *button : {m_save, m_rename, m_addSubtask, m_split, m_delete})
            add(button, button->help());
        add(m_nowIndicator, m_nowIndicator->toolTip());
        add(m_pin, m_pin->help());
    }
    return controls;
}

// Builds the menu for the state the row has now; later values do not change an open menu. The
// entries call into this row, so the menu must not outlive it, which holds when the row is its
// parent.
QMenu *TaskRow::buildContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool done = m_values.task.isDone;
    if (!done) {
        QAction *pin = menu->addAction(m_values.isActive ? u"NOWにピン留め中"_s : u"NOWにピン留め"_s);
        // For the NOW row the entry stays as a disabled note of its state.
        pin->setEnabled(!m_values.isActive);
        connect(pin, &QAction::triggered, menu, [this] { run(m_actions.setActive); });
    }
    connect(menu->addAction(u"名前を編集"_s), &QAction::triggered, menu, [this] { beginEditing(); });
    if (!m_values.isSubtask && !done) {
        connect(menu->addAction(u"サブタスクを追加"_s), &QAction::triggered, menu,
                [this] { run(m_actions.addSubtask); });
        connect(menu->addAction(u"AIでサブタスクに分割"_s), &QAction::triggered, menu,
                [this] { run(m_actions.splitTask); });
        // Deferring, like adding and splitting, is for open top-level tasks. The callback takes
        // the chosen quadrant, so it cannot go through run() and is copied here instead.
        QuadrantMenus::addDeferMenu(menu, [this](TaskQuadrant quadrant) {
            if (const auto deferTask = m_actions.deferTask)
                deferTask(quadrant);
        });
    }
    menu->addSeparator();
    connect(menu->addAction(u"削除"_s), &QAction::triggered, menu, [this] { run(m_actions.deleteTask); });
    return menu;
}

void TaskRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    QColor background = rowBackground();
    if (!m_values.isActive) {
        // The hover fill fades in and out; the NOW fill does not change with the pointer.
        const QColor rest = m_values.isSubtask ? PanelTheme::withOpacity(PanelTheme::accent(), 0.055)
                                               : PanelTheme::withOpacity(PanelTheme::primary(), 0.04);
        // m_hover runs from 0 at rest to 1 under the pointer, so a repaint halfway through the
        // fade gets a colour between the two.
        background =
            PanelPainting::mix(rest, PanelTheme::withOpacity(PanelTheme::primary(), 0.07), m_hover->value());
    }
    PanelPainting::roundedRect(painter, bounds, 8, background);

    if (m_values.isSubtask) {
        // The part of the connector inside the row; the list draws the 3 pixels above and below it.
        const QColor line = PanelTheme::withOpacity(PanelTheme::accent(), 0.3);
        painter.fillRect(QRectF(9, 0, 2, bounds.height()), line);
        // The arm runs from the vertical line to x = 21, 5 pixels short of where the controls
        // begin at 26. In a row 32 high it covers y = 15 to 17.
        painter.fillRect(QRectF(11, bounds.height() / 2.0 - 1, 10, 2), line);
    }
    // The NOW mark is a bar 3 wide at x = 1, inside the leading padding, and stops 5 pixels short
    // of the top and bottom edges.
    if (m_values.isActive)
        PanelPainting::roundedRect(painter, QRectF(1, 5, 3, bounds.height() - 10), 1.5, PanelTheme::accent());
}

void TaskRow::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void TaskRow::leaveEvent(QEvent *event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void TaskRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes. As a child of the
    // row it also goes if the row is deleted while it is open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
