#include "FocusPanelView.h"

#include "AIAssistant.h"
#include "AnimatedValue.h"
#include "CompletedSection.h"
#include "Composer.h"
#include "DragController.h"
#include "DragStrip.h"
#include "FadeClipEffect.h"
#include "FocusStore.h"
#include "GoalCard.h"
#include "InboxQueue.h"
#include "InboxSection.h"
#include "LaterCard.h"
#include "NowCard.h"
#include "PanelHeader.h"
#include "PanelMotion.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "PomodoroCountdown.h"
#include "QuadrantBoardView.h"
#include "RowDragCoordinator.h"
#include "SectionFade.h"
#include "SectionSlide.h"
#include "StatusLine.h"
#include "StoreSettings.h"
#include "TaskListArea.h"
#include "TaskListState.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinimumContentHeight = 360;
// The same value as FocusPanel::contentCornerRadius, which shapes the window's mask and shadow.
// The two have to change together, or the painted outline and the window's shape come apart.
constexpr qreal kCornerRadius = 18.0;
// The board column comes and goes with this spring whatever started the change: the board switch, the
// later card or a drag.
constexpr double kBoardResponse = 0.18;

// Runs the change inside the spring, which lets refreshLayout pick the motion up through
// PanelMotion::current(). Many callers capture locals by reference, so the change has to run
// before perform returns and must not be stored for later.
void withSpring(double response, const std::function<void()> &change)
{
    PanelMotion::spring(response).perform(change);
}

} // namespace

FocusPanelView::FocusPanelView(FocusStore *store, std::function<void()> hide,
                               std::function<void()> focusInput, std::function<void()> openSettings,
                               std::function<void()> openAIChat, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_hide(std::move(hide))
    , m_focusInput(std::move(focusInput))
    , m_openSettings(std::move(openSettings))
    , m_openAIChat(std::move(openAIChat))
{
    // A click anywhere in the panel (a row's checkbox, play/pause, a header icon, the background) leaves the
    // keyboard where it is: the view takes the focus only when asked to.
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_mainPane = new QWidget(this);
    m_mainPane->setFixedWidth(mainPaneWidth);
    m_mainLayout = new QVBoxLayout(m_mainPane);
    m_mainLayout->setContentsMargins(14, 8, 14, 12);
    m_mainLayout->setSpacing(10);

    m_strip = new DragStrip(m_mainPane);
    m_header = new PanelHeader(m_mainPane);
    m_nowCard = new NowCard(m_mainPane);
    m_goalCard = new GoalCard(m_mainPane);
    m_composer = new Composer(m_mainPane);
    m_taskList = new TaskListArea(this, m_mainPane);
    m_statusLine = new StatusLine(m_mainPane);
    m_mainLayout->addWidget(m_strip);
    m_mainLayout->addWidget(m_header);
    m_mainLayout->addWidget(m_nowCard);
    m_mainLayout->addWidget(m_goalCard);
    m_mainLayout->addWidget(m_composer);
    m_mainLayout->addWidget(m_taskList, 1);
    m_mainLayout->addWidget(m_statusLine);
    // Keeps the content at the top while the list, which otherwise takes the height, is hidden.
    m_mainLayout->addStretch(0);
    row->addWidget(m_mainPane);
    row->addStretch(1);

    // Placed by hand rather than by the row, so it can slide while the main pane stays put.
    m_boardColumn = new QWidget(this);
    m_boardColumn->setFixedWidth(boardColumnWidth);
    auto *board = new QVBoxLayout(m_boardColumn);
    board->setContentsMargins(0, 0, 0, 0);
    board->setSpacing(0);
    m_boardColumn->setVisible(false);
    m_boardPresence = new AnimatedValue(0.0, this);
    connect(m_boardPresence, &AnimatedValue::valueChanged, this, &FocusPanelView::placeBoardColumn);
    connect(m_boardPresence, &AnimatedValue::settled, this, [this] {
        if (m_boardPresence->value() <= 0.0 && !isBoardPresented()) {
            setBoardColumnShown(false);
            refreshLayout();
        }
        placeBoardColumn();
    });

    m_overlay = new QWidget(this);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->raise();

    buildHeaderActions();
    buildCardActions();
    buildComposerActions();
    buildBoardAndSections();
    m_statusLine->setUndoAction([this] {
        withSpring(0.18, [this] {
            // The offer may have gone since the line was drawn.
            if (m_store->taskList().pendingUndo())
                m_store->taskList().undo();
        });
    });

    m_statusSlide = new SectionSlide(m_statusLine);
    m_listShownHidden = m_store->settings().isTodoListHidden();
    m_seenFocusToken = m_store->composerFocusToken();
    connect(&m_store->taskList(), &TaskListState::tasksChanged, this, [this] { m_tasksChanged = true; });
    connect(&m_store->inbox(), &InboxQueue::inboxItemsChanged, this, [this] { m_inboxChanged = true; });
    connect(m_store, &FocusStore::storeChanged, this, &FocusPanelView::refresh);
    refresh();
}

FocusPanelView::~FocusPanelView() = default;

// The handlers hold the plain store pointer, so the store has to outlive this view. They change
// the store and leave the header alone; its new look arrives with the refresh that follows.
void FocusPanelView::buildHeaderActions()
{
    FocusStore *store = m_store;
    PanelHeader::Actions actions;
    actions.startPomodoro = [store] {
        store->countdown().startPomodoro();
    };
    actions.pauseTimer = [store] {
        store->countdown().pauseTimer();
    };
    actions.skipBreakToWork = [store] {
        store->countdown().skipBreakToWork();
    };
    actions.resetPomodoro = [store] {
        store->countdown().resetPomodoro();
    };
    actions.toggleFocusGuard = [store] {
        store->settings().setIsFocusGuardEnabled(!store->settings().isFocusGuardEnabled());
    };
    actions.toggleHardPin = [store] {
        store->settings().setIsHardPinned(!store->settings().isHardPinned());
    };
    actions.toggleTodoList = [store] {
        withSpring(0.2,
                   [store] { store->settings().setIsTodoListHidden(!store->settings().isTodoListHidden()); });
    };
    actions.toggleQuadrantBoard = [store] {
        withSpring(0.18, [store] {
            store->settings().setIsQuadrantBoardVisible(!store->settings().isQuadrantBoardVisible());
        });
    };
    actions.undo = [this] {
        undo();
    };
    actions.redo = [this] {
        redo();
    };
    actions.sortTasks = [store] {
        // A click during a running sort is dropped here, whatever the button shows at that moment.
        if (!store->assistant().isSortingTasks())
            store->assistant().prioritizeTasksWithLLM();
    };
    actions.openAIChat = [this] {
        if (m_openAIChat)
            m_openAIChat();
    };
    actions.openSettings = [this] {
        if (m_openSettings)
            m_openSettings();
    };
    m_header->setActions(std::move(actions));
}

void FocusPanelView::buildCardActions()
{
    FocusStore *store = m_store;
    NowCard::Actions now;
    // Both buttons act on the NOW task of the moment of the click.
    now.complete = [store] {
        withSpring(0.22, [store] {
            if (const std::optional<TaskItem> task = store->taskList().activeTask())
                store->taskList().toggleDone(task->id);
        });
    };
    now.deleteTask = [store] {
        withSpring(0.18, [store] {
            if (const std::optional<TaskItem> task = store->taskList().activeTask())
                store->taskList().deleteTask(task->id);
        });
    };
    now.requestInput = [store] {
        store->requestTodoInput();
    };
    now.addSubtask = [store](const TaskItem &task) {
        store->beginAddSubtask(task.id);
    };
    now.deferTask = [store](const TaskItem &task, TaskQuadrant quadrant) {
        withSpring(0.18, [store, task, quadrant] { store->deferTask(task.id, quadrant); });
    };
    m_nowCard->setActions(std::move(now));

    m_goalCard->setGoalEdited([store](const QString &goal) { store->settings().setMediumGoal(goal); });
    m_goalCard->setUndoHandlers([this] { undo(); }, [this] { redo(); });
}

void FocusPanelView::buildComposerActions()
{
    Composer::Actions actions;
    actions.addDraft = [this](bool makeActive) {
        addDraft(makeActive);
    };
    actions.cancelSubtask = [this] {
        // Without a parent ID the next refreshComposer puts the composer back into plain task
        // mode. The draft is left as typed.
        m_store->setSubtaskComposerParentID(std::nullopt);
    };
    actions.undo = [this] {
        undo();
    };
    actions.redo = [this] {
        redo();
    };
    m_composer->setActions(std::move(actions));
}

void FocusPanelView::addDraft(bool makeActive)
{
    const QString draft = m_composer->draft();
    // The store trims the title, ignores an empty one and decides between a task and a subtask; the draft
    // is cleared and the field focused in every case.
    withSpring(0.18, [this, &draft, makeActive] { m_store->addTask(draft, makeActive); });
    m_composer->setDraft(QString());
    setInputFocused(true);
}

// Shared by the header, the goal card, the composer and the rows. Unlike the status line's undo it
// starts no spring of its own.
void FocusPanelView::undo()
{
    m_store->taskList().undo();
}
void FocusPanelView::redo()
{
    m_store->taskList().redo();
}

TaskRow::Actions FocusPanelView::rowActions(const TaskItem &task)
{
    FocusStore *store = m_store;
    TaskRow::Actions actions;
    actions.toggleDone = [store, task] {
        withSpring(0.2, [&] { store->taskList().toggleDone(task.id); });
    };
    actions.setActive = [store, task] {
        withSpring(0.18, [&] { store->taskList().setActive(task.id); });
    };
    actions.toggleExpanded = [store, task] {
        withSpring(0.18, [&] { store->taskList().toggleExpanded(task.id); });
    };
    actions.updateTitle = [store, task](const QString &title) {
        store->taskList().updateTaskTitle(task.id, title);
    };
    actions.splitTask = [store, task] {
        if (!store->assistant().isSortingTasks())
            store->assistant().splitTaskWithLLM(task);
    };
    actions.addSubtask = [this, task] {
        m_store->beginAddSubtask(task.id);
        // Also when the store refused the task: the keyboard goes to the composer.
        setInputFocused(true);
    };
    actions.deferTask = [store, task](TaskQuadrant quadrant) {
        withSpring(0.18, [&] { store->deferTask(task.id, quadrant); });
    };
    actions.deleteTask = [store, task] {
        withSpring(0.18, [&] { store->taskList().deleteTask(task.id); });
    };
    actions.dragStarted = [this, task] {
        if (m_dragHandler)
            m_dragHandler->dragStarted(task);
    };
    actions.dragChanged = [this, task](QPointF location, QSizeF translation) {
        if (m_dragHandler)
            m_dragHandler->dragChanged(task, location, translation);
    };
    actions.dragEnded = [this, task](QPointF location) {
        if (m_dragHandler)
            m_dragHandler->dragEnded(task, location);
    };
    actions.undo = [this] {
        undo();
    };
    actions.redo = [this] {
        redo();
    };
    return actions;
}

void FocusPanelView::refresh()
{
    // The store announces every change of every property, several for one operation; the parts read from
    // the task list are read again only after the list itself changed.
    const bool tasksChanged = std::exchange(m_tasksChanged, false);
    // Counted once for the header, the task list and the later card, which all read the cached
    // number. It therefore has to be updated before any of them is refreshed.
    if (tasksChanged)
        m_deferredCount = static_cast<int>(m_store->taskList().deferredTasks().size());
    // The layout goes first, because it shows or hides the composer, the list and the board column
    // that the later steps fill.
    refreshLayout();
    refreshHeader();
    refreshCards();
    refreshComposer();
    refreshTaskList(tasksChanged);
    refreshBoard(tasksChanged);
    refreshSections(tasksChanged);
    m_statusLine->setValues(m_store->sortStatus(), m_store->taskList().pendingUndo().has_value());

    const int token = m_store->composerFocusToken();
    // Compared for difference, not order: several requests between two refreshes move the focus
    // once, and an unchanged token leaves the keyboard alone.
    if (token != m_seenFocusToken) {
        m_seenFocusToken = token;
        setInputFocused(true);
    }
}

// There are two reasons to show the board: the user's switch, and a drag that needs the cells as
// targets. The second leaves the switch untouched, so the board goes away after the drop if it was
// closed before, and the header goes on showing the switch's own state.
bool FocusPanelView::isBoardPresented() const
{
    return m_store->settings().isQuadrantBoardVisible() || m_store->settings().isQuadrantDropActive();
}

qreal FocusPanelView::boardPresence() const
{
    return m_boardPresence->value();
}

void FocusPanelView::refreshLayout()
{
    const bool listHidden = m_store->settings().isTodoListHidden();
    const bool presented = isBoardPresented();
    // The NOW-only switch moves with the motion it was made in: the composer and the list fade, the status
    // line travels to its new place.
    const bool listSwitched = listHidden != m_listShownHidden;
    const PanelMotion switchMotion =
        listSwitched && m_wasShown && isVisible() ? PanelMotion::current() : PanelMotion::immediate();
    m_listShownHidden = listHidden;
    if (listSwitched) {
        m_statusSlide->slideFromHere(switchMotion);
        if (listHidden) {
            SectionFade::fadeOut(m_composer, switchMotion);
            SectionFade::fadeOut(m_taskList, switchMotion);
        }
    }
    // Hiding the composer while it has the keyboard would hand the keyboard to the next field in the
    // chain, the goal, and keys meant for a new task would edit the saved goal: the view keeps it instead,
    // and gives it back to the composer when the list returns.
    // The window's focus widget, not the application's: the switch may come while another window is active.
    if (listHidden && m_composer->isAncestorOf(window()->focusWidget()))
        setFocus(Qt::OtherFocusReason);
    m_composer->setVisible(!listHidden);
    m_taskList->setVisible(!listHidden);
    if (listSwitched && !listHidden && window()->focusWidget() == this)
        m_composer->focusInput();
    if (listSwitched && !listHidden) {
        SectionFade::fadeIn(m_composer, switchMotion);
        SectionFade::fadeIn(m_taskList, switchMotion);
    }

    // A panel that nobody sees yet shows the board in place; once on screen, the column moves.
    const PanelMotion motion =
        m_wasShown && isVisible() ? PanelMotion::spring(kBoardResponse) : PanelMotion::immediate();
    if (presented) {
        setBoardColumnShown(true);
        m_boardPresence->animateTo(1.0, motion);
    } else if (m_boardColumnShown) {
        // Hides the column when it has gone, or at once without motion.
        m_boardPresence->animateTo(0.0, motion);
        if (m_boardPresence->value() <= 0.0 && !m_boardPresence->isAnimating())
            setBoardColumnShown(false);
    }
    const bool board = m_boardColumnShown;

    setFixedWidth(board ? mainPaneWidth + boardColumnWidth : mainPaneWidth);
    const int minimum = listHidden && !board ? 0 : kMinimumContentHeight;
    setMinimumHeight(minimum);
    m_mainPane->setMinimumHeight(listHidden ? 0 : kMinimumContentHeight);

    QLayoutItem *stretch = m_mainLayout->itemAt(m_mainLayout->count() - 1);
    if (QSpacerItem *spacer = stretch ? stretch->spacerItem() : nullptr) {
        const QSizePolicy::Policy policy = listHidden ? QSizePolicy::Expanding : QSizePolicy::Fixed;
        if (spacer->sizePolicy().verticalPolicy() != policy) {
            spacer->changeSize(0, 0, QSizePolicy::Minimum, policy);
            m_mainLayout->invalidate();
        }
    }
    if (listSwitched) {
        // Placed now, so the status line starts from where it was drawn; the window's new height moves it
        // again later, and it goes on from there.
        m_mainLayout->activate();
        m_statusSlide->layoutPlaced();
    }
}

// The one place that changes whether the column takes part in the layout. The signal goes out
// before refreshLayout sets the new fixed width, so a directly connected listener still finds the
// old width.
void FocusPanelView::setBoardColumnShown(bool shown)
{
    if (shown == m_boardColumnShown)
        return;
    m_boardColumnShown = shown;
    m_boardColumn->setVisible(shown);
    placeBoardColumn();
    update();
    Q_EMIT boardColumnShownChanged();
}

// Places the column from its presence, which runs from 0, a full column width to the right, to 1,
// in place. At 0.25 it stands three quarters of its width away; at 1.05 the offset is held at 0.
// It runs on each step of the motion and on each resize, because no layout manages the column's
// height.
void FocusPanelView::placeBoardColumn()
{
    const qreal presence = m_boardPresence->value();
    // A spring's overshoot would push the column over the main pane; it stops at its place instead.
    const int x = mainPaneWidth + qRound(std::max(0.0, 1.0 - presence) * boardColumnWidth);
    m_boardColumn->setGeometry(x, 0, boardColumnWidth, height());
    if (m_boardPresence->isAnimating()) {
        if (!m_boardEffect) {
            m_boardEffect = new FadeClipEffect(m_boardColumn);
            m_boardColumn->setGraphicsEffect(m_boardEffect);
        }
        m_boardEffect->setOpacity(std::clamp(presence, 0.0, 1.0));
        // Kept inside the panel's rounded outline while its own trailing corners are still outside it.
        QPainterPath outline;
        // The clip path is in the column's own coordinates, whose origin lies at x in this view,
        // hence the shift by -x.
        outline.addRoundedRect(QRectF(rect()).translated(-x, 0), kCornerRadius, kCornerRadius);
        m_boardEffect->setClipPath(outline);
    } else if (m_boardEffect) {
        // Deletes the effect: the column in place draws directly.
        m_boardColumn->setGraphicsEffect(nullptr);
        m_boardEffect = nullptr;
    }
    // Repaints the column's whole strip and not just its new place, because this view paints the
    // divider and has to clear it from where it stood before.
    update(QRect(mainPaneWidth, 0, boardColumnWidth, height()));
}

void FocusPanelView::refreshHeader()
{
    PanelHeader::Values values;
    // The countdown and the switches have no change flag of their own, so the header's values are
    // read in full at each refresh.
    values.countdown.phase = m_store->countdown().timerPhase();
    values.countdown.isRunning = m_store->countdown().isTimerRunning();
    values.countdown.remainingSeconds = m_store->countdown().remainingSeconds();
    values.countdown.phaseDurationSeconds = m_store->countdown().phaseDurationSeconds();
    values.countdown.urgency = m_store->countdown().timerUrgency();
    values.countdown.workMinutes = m_store->countdown().workDurationMinutes();
    values.countdown.breakMinutes = m_store->countdown().breakDurationMinutes();
    values.remainingText = m_store->countdown().remainingText();
    values.toggles.isFocusGuardEnabled = m_store->settings().isFocusGuardEnabled();
    values.toggles.isHardPinned = m_store->settings().isHardPinned();
    values.toggles.isTodoListHidden = m_store->settings().isTodoListHidden();
    values.toggles.isQuadrantBoardVisible = m_store->settings().isQuadrantBoardVisible();
    values.toggles.deferredCount = m_deferredCount;
    values.toggles.canUndo = m_store->taskList().canUndo();
    values.toggles.canRedo = m_store->taskList().canRedo();
    values.toggles.isSortingTasks = m_store->assistant().isSortingTasks();
    values.completedTodayCount = m_store->taskList().completedTodayCount();
    m_header->setValues(values);
}

void FocusPanelView::refreshCards()
{
    m_nowCard->setTask(m_store->taskList().activeTask());
    m_goalCard->setGoal(m_store->settings().mediumGoal());
}

void FocusPanelView::refreshComposer()
{
    Composer::Values values;
    const std::optional<QUuid> parentID = m_store->subtaskComposerParentID();
    values.isSubtaskMode = parentID.has_value();
    if (parentID) {
        // The parent is searched for among all tasks, not just the visible ones. If it is not
        // found, the composer stays in subtask mode and the title is left unset.
        for (const TaskItem &task : m_store->taskList().tasks()) {
            if (task.id == *parentID) {
                values.parentTitle = task.title;
                break;
            }
        }
    }
    m_composer->setValues(values);
}

void FocusPanelView::refreshTaskList(bool tasksChanged)
{
    if (m_store->settings().isTodoListHidden()) {
        m_listInputs.reset();
        m_rowsTaskList = {};
        m_rowsTasks = {};
        return;
    }
    const std::optional<TaskItem> active = m_store->taskList().activeTask();
    ListInputs inputs;
    inputs.activeTaskID = active ? std::optional(active->id) : std::nullopt;
    inputs.isReorderKeyPressed = m_store->settings().isReorderKeyPressed();
    inputs.draggingTaskID = m_drag.draggingTaskID;
    if (!tasksChanged && m_listInputs == inputs)
        return;
    // The NOW mark moves with its two rows; the other inputs change every row.
    const std::optional<ListInputs> before = std::exchange(m_listInputs, inputs);
    const bool sameInputs = before && before->isReorderKeyPressed == inputs.isReorderKeyPressed &&
                            before->draggingTaskID == inputs.draggingTaskID;

    const TaskList &tasks = m_store->taskList().tasks();
    TaskList visible = m_store->taskList().visibleTasks();
    m_taskList->setHasDeferredTasks(m_deferredCount > 0);
    if (!sameInputs || !refreshChangedRows(tasks, visible, inputs, before->activeTaskID))
        rebuildRows(tasks, visible, inputs);
    m_rowsTaskList = tasks;
    m_rowsTasks = std::move(visible);
}

namespace {

// How many values at the start and at the end of `now` are the very values of `before` (not only equal
// ones); they do not overlap.
std::pair<qsizetype, qsizetype> sharedEnds(const TaskList &now, const TaskList &before)
{
    const qsizetype common = std::min(now.size(), before.size());
    qsizetype head = 0;
    while (head < common && now.sharesTask(head, before, head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && now.sharesTask(now.size() - 1 - tail, before, before.size() - 1 - tail))
        ++tail;
    return {head, tail};
}

} // namespace

bool FocusPanelView::refreshChangedRows(const TaskList &tasks, const TaskList &visible,
                                        const ListInputs &inputs, const std::optional<QUuid> &shownActiveID)
{
    if (m_rowsTaskList.isEmpty() && m_rowsTasks.isEmpty())
        return false;
    // A subtask that came, went or changed renumbers its family and recounts its parent, which rows
    // outside the change show.
    const auto [head, tail] = sharedEnds(tasks, m_rowsTaskList);
    for (qsizetype i = head; i < m_rowsTaskList.size() - tail; ++i) {
        if (m_rowsTaskList.at(i).parentID)
            return false;
    }
    for (qsizetype i = head; i < tasks.size() - tail; ++i) {
        if (tasks.at(i).parentID)
            return false;
    }

    auto [rowHead, rowTail] = sharedEnds(visible, m_rowsTasks);
    if (shownActiveID != inputs.activeTaskID) {
        // The rows that lose and gain the NOW mark change too; beside the change, a row stands where it
        // stood before it.
        for (const std::optional<QUuid> &id : {shownActiveID, inputs.activeTaskID}) {
            if (!id)
                continue;
            for (qsizetype i = 0; i < visible.size(); ++i) {
                if (visible.at(i).id != *id)
                    continue;
                rowHead = std::min(rowHead, i);
                rowTail = std::min(rowTail, visible.size() - 1 - i);
                break;
            }
        }
    }
    const qsizetype removed = m_rowsTasks.size() - rowTail - rowHead;
    const qsizetype end = visible.size() - rowTail;
    // The families of the new rows: their counts and numbers, from one pass over the list.
    QHash<QUuid, int> childCounts;
    for (qsizetype i = rowHead; i < end; ++i) {
        const TaskItem &task = visible.at(i);
        childCounts.insert(task.parentID ? *task.parentID : task.id, 0);
    }
    QHash<QUuid, int> subtaskNumbers;
    if (!childCounts.isEmpty()) {
        for (const TaskItem &task : tasks) {
            if (!task.parentID)
                continue;
            const auto count = childCounts.find(*task.parentID);
            if (count != childCounts.end())
                subtaskNumbers.insert(task.id, ++*count);
        }
    }
    QList<TaskRow::Values> rows;
    rows.reserve(end - rowHead);
    for (qsizetype i = rowHead; i < end; ++i)
        rows.append(rowValues(visible.at(i), inputs, childCounts, subtaskNumbers));
    m_taskList->spliceRows(rowHead, removed, rows, [this](const TaskItem &task) { return rowActions(task); });
    return true;
}

void FocusPanelView::rebuildRows(const TaskList &tasks, const TaskList &visible, const ListInputs &inputs)
{
    // Every parent's subtasks in list order, whatever their state: numbering and counts use them all.
    QHash<QUuid, int> childCounts;
    QHash<QUuid, int> subtaskNumbers;
    for (const TaskItem &task : tasks) {
        if (task.parentID)
            subtaskNumbers.insert(task.id, ++childCounts[*task.parentID]);
    }
    QList<TaskRow::Values> rows;
    rows.reserve(visible.size());
    for (const TaskItem &task : visible)
        rows.append(rowValues(task, inputs, childCounts, subtaskNumbers));
    m_taskList->setRows(rows, [this](const TaskItem &task) { return rowActions(task); });
}

TaskRow::Values FocusPanelView::rowValues(const TaskItem &task, const ListInputs &inputs,
                                          const QHash<QUuid, int> &childCounts,
                                          const QHash<QUuid, int> &subtaskNumbers)
{
    TaskRow::Values values;
    values.task = task;
    values.isActive = inputs.activeTaskID == task.id;
    values.isSubtask = task.parentID.has_value();
    if (task.parentID) {
        values.subtaskNumber = subtaskNumbers.value(task.id);
        values.subtaskTotal = childCounts.value(*task.parentID);
    }
    values.childCount = childCounts.value(task.id);
    values.isExpanded = task.isExpanded;
    values.isReorderHinted = inputs.isReorderKeyPressed && !task.parentID;
    values.isDragging = inputs.draggingTaskID == task.id;
    return values;
}

QString FocusPanelView::draft() const
{
    return m_composer->draft();
}

bool FocusPanelView::isInputFocused() const
{
    return m_composer->isInputFocused();
}

// Giving the focus up moves it to this view only when the composer holds it, so a field being
// edited elsewhere keeps the keyboard. setFocus works here despite the NoFocus policy, which
// governs clicks and the Tab key but not calls from code.
void FocusPanelView::setInputFocused(bool focused)
{
    if (focused)
        m_composer->focusInput();
    else if (m_composer->isInputFocused())
        setFocus(Qt::OtherFocusReason);
}

void FocusPanelView::setDragState(const DragState &state)
{
    if (state == m_drag)
        return;
    m_drag = state;
    // The list compares the dragged task itself, so a move between quadrant cells does not rebuild
    // the rows. The board makes no such comparison and has to be told that something changed.
    refreshTaskList(false);
    refreshBoard(true);
}

QWidget *FocusPanelView::taskRowWidget(const QUuid &taskID) const
{
    return m_taskList->row(taskID);
}

QHash<QUuid, QRectF> FocusPanelView::taskFrames() const
{
    settleLayout();
    if (m_taskList->isHidden())
        return {};
    // A row scrolled out of the list, or the part of one, lies under the composer or the status line: only
    // what the list shows can be hit.
    const QRectF viewport = listViewportFrame();
    const QHash<QUuid, QRectF> laidOut = m_taskList->taskFrames();
    QHash<QUuid, QRectF> visible;
    visible.reserve(laidOut.size());
    for (auto it = laidOut.cbegin(); it != laidOut.cend(); ++it) {
        const QRectF shown = it.value().intersected(viewport);
        if (!shown.isEmpty())
            visible.insert(it.key(), shown);
    }
    return visible;
}

QRectF FocusPanelView::mainPaneFrame() const
{
    settleLayout();
    return m_mainPane->geometry();
}

QHash<TaskQuadrant, QRectF> FocusPanelView::quadrantDropFrames() const
{
    settleLayout();
    return m_board ? m_board->cellFrames(this) : QHash<TaskQuadrant, QRectF>();
}

void FocusPanelView::settleLayout()
{
    // A change of the list or of the board's presence leaves its layout pending until the event loop runs;
    // a drag reads the frames in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QRectF FocusPanelView::listViewportFrame() const
{
    return m_taskList->viewportFrame();
}

void FocusPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PanelPainting::roundedRect(painter, rect(), kCornerRadius, PanelTheme::ultraThinMaterial(),
                               PanelTheme::withOpacity(PanelTheme::primary(), 0.08));
    if (m_boardColumnShown) {
        // The divider belongs to the column: it moves and fades with it.
        const qreal presence = std::clamp(m_boardPresence->value(), 0.0, 1.0);
        // Set after the background has been painted, so the fade affects the divider alone.
        painter.setOpacity(presence);
        const QRectF divider(m_boardColumn->x(), 0, 1, height());
        painter.fillRect(divider, PanelTheme::withOpacity(PanelTheme::primary(), 0.1));
        painter.fillRect(divider, PanelTheme::withOpacity(PanelTheme::green(), 0.16));
    }
}

void FocusPanelView::keyPressEvent(QKeyEvent *event)
{
    // Qt passes a key on to the parent when the focused child leaves it unhandled, so a field that
    // takes Escape for itself keeps the panel open. Escape with a modifier is not treated as a
    // request to hide.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_hide)
            m_hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusPanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show alone gives the composer the focus; later shows leave it where it was. The
    // flag also allows refreshLayout to animate, since before this the panel has not been seen.
    if (!m_wasShown) {
        m_wasShown = true;
        setInputFocused(true);
    }
}

void FocusPanelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBoardColumn();
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

// ---- Board, drag and drop, inbox, later card, completed section ------------------------------------------

void FocusPanelView::buildBoardAndSections()
{
    FocusStore *store = m_store;
    auto spring = [](double response, std::function<void()> change) {
        return [response, change = std::move(change)] {
            withSpring(response, change);
        };
    };

    m_rowDrag = new RowDragCoordinator(this, this);
    m_rowDrag->setController(new DragController(m_store, this));
    setDragHandler(m_rowDrag);

    m_inbox = new InboxSection(m_taskList->inboxSlot());
    m_taskList->inboxSlot()->layout()->addWidget(m_inbox);
    InboxSection::Actions inbox;
    inbox.approveAll = spring(0.18, [store] { store->approveAllInboxItems(); });
    inbox.dismissAll = spring(0.18, [store] { store->inbox().dismissAllInboxItems(); });
    inbox.approve = [store](const InboxItem &item) {
        withSpring(0.18, [&] { store->approveInboxItem(item, false); });
    };
    inbox.approveAndPin = [store](const InboxItem &item) {
        withSpring(0.18, [&] { store->approveInboxItem(item, true); });
    };
    inbox.dismiss = [store](const InboxItem &item) {
        withSpring(0.18, [&] { store->inbox().dismissInboxItem(item); });
    };
    inbox.openURL = [](const QUrl &url) {
        // The row offers only web and mail links; a failure to open is not reported.
        if (InboxRow::isOpenableURL(url))
            QDesktopServices::openUrl(url);
    };
    m_inbox->setActions(std::move(inbox));

    m_laterCard = new LaterCard(m_taskList->laterSlot());
    m_taskList->laterSlot()->layout()->addWidget(m_laterCard);
    m_taskList->laterSlot()->setVisible(true);
    m_laterCard->setToggleAction(spring(0.18, [store] {
        store->settings().setIsQuadrantBoardVisible(!store->settings().isQuadrantBoardVisible());
    }));

    m_completed = new CompletedSection(m_taskList->completedSlot());
    m_taskList->completedSlot()->layout()->addWidget(m_completed);
    CompletedSection::Actions completed;
    completed.toggleExpanded = spring(0.18, [store] {
        store->settings().setIsCompletedSectionExpanded(!store->settings().isCompletedSectionExpanded());
    });
    completed.clearCompleted = spring(0.18, [store] { store->taskList().clearCompleted(); });
    completed.restore = [store](const TaskItem &task) {
        withSpring(0.18, [&] { store->taskList().toggleDone(task.id); });
    };
    completed.deleteTask = [store](const TaskItem &task) {
        withSpring(0.18, [&] { store->taskList().deleteTask(task.id); });
    };
    m_completed->setActions(std::move(completed));
    m_taskList->setShownBandListener(m_completed,
                                     [this](int top, int bottom) { m_completed->setShownBand(top, bottom); });
}

QuadrantBoardView *FocusPanelView::quadrantBoard()
{
    if (!m_board) {
        // makeBoard has to set m_board before refreshBoard runs: with no board, refreshBoard calls
        // back into this method while the board is presented, and the two would recurse.
        makeBoard();
        refreshBoard(true);
    }
    return m_board;
}

// The board is made when it is first presented: most starts show the panel with the board closed, and its
// four cells with their scroll areas and rows are the largest part of the panel.
void FocusPanelView::makeBoard()
{
    FocusStore *store = m_store;
    m_board = new QuadrantBoardView(m_boardColumn);
    m_boardColumn->layout()->addWidget(m_board);
    QuadrantBoardView::Actions board;
    // During a drag the board stays until the drop, because it also follows the drop flag.
    board.close = [store] {
        withSpring(0.18, [store] { store->settings().setIsQuadrantBoardVisible(false); });
    };
    board.restore = [store](const TaskItem &task) {
        withSpring(0.18, [&] { store->taskList().restoreDeferredTask(task.id); });
    };
    board.setQuadrant = [store](const TaskItem &task, TaskQuadrant quadrant) {
        withSpring(0.18, [&] { store->taskList().setQuadrant(quadrant, task.id); });
    };
    board.toggleDone = [store](const TaskItem &task) {
        withSpring(0.18, [&] { store->taskList().toggleDone(task.id); });
    };
    board.deleteTask = [store](const TaskItem &task) {
        withSpring(0.18, [&] { store->taskList().deleteTask(task.id); });
    };
    m_board->setActions(std::move(board));
    // Shown now rather than on the layout's queued call, so it is there in the frame that presents it.
    m_board->show();
}

// Creates the board on first need and then keeps it filled, also while it is closed, so that
// reopening shows current tasks. The flag covers both kinds of input, a changed task list and a
// changed drag state.
void FocusPanelView::refreshBoard(bool tasksOrDragChanged)
{
    if (!m_board) {
        // Making it fills it.
        if (isBoardPresented())
            quadrantBoard();
        return;
    }
    if (!tasksOrDragChanged)
        return;
    QuadrantBoardView::Values values;
    values.sections = QuadrantBoardView::sections(m_store->taskList().tasks());
    values.targetedQuadrant = m_drag.targetedQuadrant;
    values.isDragging = m_drag.draggingTaskID.has_value();
    m_board->setValues(values);
}

void FocusPanelView::refreshSections(bool tasksChanged)
{
    if (!m_inbox)
        return;
    if (std::exchange(m_inboxChanged, false)) {
        const QList<InboxItem> &items = m_store->inbox().inboxItems();
        m_inbox->setItems(items);
        m_taskList->inboxSlot()->setVisible(!items.isEmpty());
    }

    m_laterCard->setValues({m_deferredCount, m_store->settings().isQuadrantBoardVisible()});

    const bool expanded = m_store->settings().isCompletedSectionExpanded();
    if (!tasksChanged && expanded == m_completed->values().isExpanded)
        return;
    const TaskList completed = m_store->taskList().completedTasks();
    m_completed->setValues({completed, expanded});
    m_taskList->completedSlot()->setVisible(!completed.isEmpty());
}
