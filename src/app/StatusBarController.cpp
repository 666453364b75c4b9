#include "StatusBarController.h"

#include "DebugLog.h"
#include "FocusStore.h"
#include "PomodoroCountdown.h"
#include "StatusIcon.h"
#include "StatusTrayItem.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Calling an empty std::function throws std::bad_function_call, so a callback that was not
// supplied turns its action into a no-op instead.
void call(const std::function<void()> &action)
{
    if (action)
        action();
}

// The icon changes far less often than the tooltip (once a minute while the countdown runs), so only these
// parts decide whether it is drawn again.
bool sameIcon(const StatusItemAppearance &a, const StatusItemAppearance &b)
{
    // With the timer shown, going from 1499 to 1498 seconds leaves compactText at "24" and the
    // icon stands; below 60 seconds the text changes every second and so does the icon. The colour
    // scheme is not compared here, so a scheme change has to force the redraw itself.
    return a.symbol == b.symbol && a.tint == b.tint && a.compactText == b.compactText;
}

} // namespace

StatusBarController::StatusBarController(FocusStore *store, std::function<void()> showPanel,
                                         std::function<void()> showSettings, std::function<void()> showAIChat,
                                         std::function<void()> hidePanel, std::function<void()> quit,
                                         StatusTrayItem &item, ColorSchemeMonitor *colorScheme,
                                         QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_showPanel(std::move(showPanel))
    , m_showSettings(std::move(showSettings))
    , m_showAIChat(std::move(showAIChat))
    , m_hidePanel(std::move(hidePanel))
    , m_quit(std::move(quit))
    , m_statusItem(&item)
    , m_colorScheme(colorScheme)
{
    m_statusItem->setToolTip(u"Kestrane"_s);
    connect(m_statusItem, &StatusTrayItem::activated, this, &StatusBarController::statusItemClicked);
    connect(m_statusItem, &StatusTrayItem::contextMenuRequested, this, &StatusBarController::popUpMenu);

    // One menu object, emptied and filled again just before it opens, serves both tray protocols: the
    // embedded tray pops it up on a right click, and a StatusNotifier host reads it over D-Bus.
    m_menu = new QMenu;
    connect(m_menu, &QMenu::aboutToShow, this, &StatusBarController::makeMenu);
    makeMenu();
    m_statusItem->setMenu(m_menu);

    installObservers();
    if (m_colorScheme) {
        connect(m_colorScheme, &ColorSchemeMonitor::schemeChanged, this, [this] {
            m_iconDrawn = false;
            updateStatusItem();
        });
    }
    updateStatusItem();
    m_statusItem->show();
    DebugLog::ui().info(u"status bar ready"_s);
}

StatusBarController::~StatusBarController()
{
    // A QMenu takes only a widget as parent and this controller is a plain QObject, so no parent
    // deletes the menu.
    delete m_menu;
}

void StatusBarController::installObservers()
{
    // Whatever a signal carries is ignored: the appearance is recomputed from the store as a
    // whole, so the order in which several signals arrive does not matter.
    const auto redraw = [this] {
        updateStatusItem();
    };
    connect(&m_store->countdown(), &PomodoroCountdown::remainingSecondsChanged, this, redraw);
    connect(&m_store->countdown(), &PomodoroCountdown::isTimerRunningChanged, this, redraw);
    connect(&m_store->taskList(), &TaskListState::tasksChanged, this, redraw);
    connect(&m_store->taskList(), &TaskListState::activeTaskIDChanged, this, redraw);
    connect(&m_store->countdown(), &PomodoroCountdown::timerPhaseChanged, this, redraw);
    connect(&m_store->settings(), &StoreSettings::isGhostModeChanged, this, redraw);
    connect(&m_store->countdown(), &PomodoroCountdown::alwaysShowMenubarTimerChanged, this, redraw);
    // A new length changes what counts as a begun phase, so the countdown may appear or vanish with it.
    connect(&m_store->countdown(), &PomodoroCountdown::workDurationMinutesChanged, this, redraw);
    connect(&m_store->countdown(), &PomodoroCountdown::breakDurationMinutesChanged, this, redraw);
}

void StatusBarController::updateStatusItem()
{
    const StatusItemAppearance next = StatusItemAppearance::of(*m_store);
    // True before the first drawing and after a scheme change; either way both icon and tooltip
    // are sent without comparing.
    const bool first = !m_iconDrawn;
    if (first || !sameIcon(next, m_appearance)) {
        m_statusItem->setIcon(
            StatusIcon::render(next, m_colorScheme ? m_colorScheme->scheme() : StatusIcon::Scheme::unknown));
        m_iconDrawn = true;
    }
    if (first || next.toolTip != m_appearance.toolTip)
        m_statusItem->setToolTip(next.toolTip);
    m_statusItem->setLabel(next.label(), next.labelGuide());
    // Stored after the comparisons above, which need the previous appearance.
    m_appearance = next;
    if (DebugLog::isVerbose())
        DebugLog::ui().debug(m_appearance.logLine());
}

// The modifiers are queried from the window system at this moment rather than taken from the last
// event Qt handled, since a tray click need not arrive as a key or mouse event of this
// application.
void StatusBarController::statusItemClicked()
{
    // A right click never gets here: the tray opens the menu itself.
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)) {
        // Where the tray reports no usable geometry, the menu opens at the cursor instead of just
        // below the item.
        const QRect item = m_statusItem->geometry();
        popUpMenu(item.isValid() ? item.bottomLeft() + QPoint(0, 2) : QCursor::pos());
        return;
    }
    showPanelAction();
}

void StatusBarController::popUpMenu(const QPoint &position)
{
    // Returns at once instead of waiting for a choice. Opening emits aboutToShow, which refills
    // the menu through makeMenu.
    m_menu->popup(position);
}

void StatusBarController::makeMenu()
{
    m_menu->clear();
    const QList<StatusMenuRow> rows = StatusMenuRow::rows(*m_store, m_hotKeysNeedX11Window);
    for (const StatusMenuRow &row : rows) {
        if (row.isSeparator) {
            m_menu->addSeparator();
            continue;
        }
        // Task titles are outside input: a "&" is shown, never taken as a mnemonic.
        QString text = row.title;
        text.replace(u'&', u"&&"_s);
        QAction *entry = m_menu->addAction(text);
        entry->setEnabled(row.enabled);
        if (row.action != StatusMenuRow::Action::none)
            connect(entry, &QAction::triggered, this, [this, action = row.action] { perform(action); });
    }
}

// There is no default case, so a compiler that checks enum switches can point out an action added
// without a branch here.
void StatusBarController::perform(StatusMenuRow::Action action)
{
    using Action = StatusMenuRow::Action;
    switch (action) {
    case Action::none:
        return;
    case Action::showPanel:
        return showPanelAction();
    case Action::newTodo:
        return newTodoAction();
    case Action::showAIChat:
        return showAIChatAction();
    case Action::showSettings:
        return showSettingsAction();
    case Action::hidePanel:
        return hidePanelAction();
    case Action::toggleHardPin:
        return toggleHardPinAction();
    case Action::toggleTodoList:
        return toggleTodoListAction();
    case Action::ghostMode:
        return ghostModeAction();
    case Action::exitGhost:
        return exitGhostAction();
    case Action::startBreak:
        return startBreakAction();
    case Action::skipBreak:
        return skipBreakAction();
    case Action::toggleTimer:
        return toggleTimerAction();
    case Action::stopTimer:
        return stopTimerAction();
    case Action::quit:
        return quitAction();
    }
}

void StatusBarController::showPanelAction()
{
    // Called without asking whether ghost mode is on, so a plain click on the item is also the way
    // back from it.
    m_store->exitGhostMode();
    call(m_showPanel);
    if (DebugLog::isVerbose())
        DebugLog::ui().debug(u"status bar → show panel"_s);
}

void StatusBarController::newTodoAction()
{
    // The order is to leave ghost mode, ask for the panel, then request the input, so the request
    // comes after the panel has been called forward.
    m_store->exitGhostMode();
    call(m_showPanel);
    m_store->requestTodoInput();
}

void StatusBarController::showAIChatAction()
{
    m_store->exitGhostMode();
    call(m_showAIChat);
}

void StatusBarController::showSettingsAction()
{
    m_store->exitGhostMode();
    call(m_showSettings);
}

void StatusBarController::hidePanelAction()
{
    // Unlike the actions that open something, this leaves ghost mode as it is.
    call(m_hidePanel);
}

void StatusBarController::toggleHardPinAction()
{
    // Flips the value as it stands at the click, not as it was when the menu was built, so a
    // change made while the menu is open counts.
    m_store->settings().setIsHardPinned(!m_store->settings().isHardPinned());
}

void StatusBarController::toggleTodoListAction()
{
    m_store->settings().setIsTodoListHidden(!m_store->settings().isTodoListHidden());
}

void StatusBarController::ghostModeAction()
{
    // Sets rather than toggles, so repeating it keeps ghost mode on. The item follows through
    // isGhostModeChanged.
    m_store->settings().setIsGhostMode(true);
    call(m_hidePanel);
    DebugLog::ui().info(u"ghost mode on"_s);
}

void StatusBarController::exitGhostAction()
{
    m_store->exitGhostMode();
    call(m_showPanel);
    DebugLog::ui().info(u"ghost mode off via menu"_s);
}

// Nothing is redrawn here or in the other timer actions; the item follows through the countdown
// signals connected in installObservers.
void StatusBarController::startBreakAction()
{
    m_store->countdown().startBreakSession();
}

void StatusBarController::skipBreakAction()
{
    m_store->countdown().skipBreakToWork();
}

void StatusBarController::toggleTimerAction()
{
    // Decided at the click. A countdown that is not running takes the same startPomodoro call
    // whether it is paused or not yet begun.
    if (m_store->countdown().isTimerRunning())
        m_store->countdown().pauseTimer();
    else
        m_store->countdown().startPomodoro();
}

void StatusBarController::startTimerAction()
{
    m_store->countdown().startPomodoro();
}

void StatusBarController::stopTimerAction()
{
    m_store->countdown().resetPomodoro();
}

void StatusBarController::quitAction()
{
    call(m_quit);
}
