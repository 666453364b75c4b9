#include "AppDelegate.h"

#include "AIChatController.h"
#include "AppMenu.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "FocusGuardController.h"
#include "FocusPanel.h"
#include "FocusStore.h"
#include "GlobalHotKey.h"
#include "HotKeyService.h"
#include "MenuActions.h"
#include "ModifierMonitor.h"
#include "Notifier.h"
#include "PanelController.h"
#include "PanelWindowHints.h"
#include "ReorderKeyController.h"
#include "SettingsController.h"
#include "SoundPlayer.h"
#include "StatusBarController.h"
#include "StoreSettings.h"
#include "TaskListState.h"
#include "Workspace.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString demoFlag = u"--marketing-demo"_s;
const QString demoClosedFlag = u"--marketing-demo-closed"_s;

// Every action holds the delegate weakly: once it is gone the action does nothing and a question answers
// false.
template<typename Member>
std::function<void()> weakAction(AppDelegate *delegate, Member member)
{
    return [target = QPointer<AppDelegate>(delegate), member] {
        if (target)
            (target.data()->*member)();
    };
}

template<typename Member>
std::function<bool()> weakQuestion(AppDelegate *delegate, Member member)
{
    return [target = QPointer<AppDelegate>(delegate), member] {
        return target && (target.data()->*member)();
    };
}

// The hot-key actions run after the current event has been handled, like a task queued on the main thread.
template<typename Member>
std::function<void()> queuedAction(AppDelegate *delegate, Member member)
{
    return [target = QPointer<AppDelegate>(delegate), member] {
        // The delegate is also the timer's context object, so Qt drops a call still waiting when
        // the delegate is destroyed. With a zero interval the member runs on the next pass of the
        // event loop, not inside the hot key's own callback.
        QTimer::singleShot(0, target, [target, member] {
            if (target)
                (target.data()->*member)();
        });
    };
}

} // namespace

AppDelegate::AppDelegate(const QStringList &arguments, QObject *parent)
    : QObject(parent)
{
    // An accessory application: closing the panel or any other window never ends it, only quit does.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const bool demo = isMarketingDemo(arguments);
    // The services must exist before the store, which receives plain pointers to them from
    // storeServices(). In the demonstration the storage and secure store pointers in that set are
    // null.
    m_services = std::make_unique<AppServices>(!demo, this);
    // The demonstration neither loads nor saves and leaves the inbox folder alone.
    m_store = new FocusStore(m_services->storeServices(), {.persistent = !demo, .watchInbox = !demo}, this);
    if (demo)
        fillDemoContent(arguments);
}

// Deleting a controller by hand also takes it off this object's child list, so QObject does not
// delete it again. Those never created are still null, and deleting null does nothing, so a
// delegate that never launched takes the same path.
AppDelegate::~AppDelegate()
{
    // The controllers use the platform services; they go first.
    m_hotKeys.clear();
    delete m_statusBarController;
    delete m_focusGuardController;
    delete m_reorderKeyController;
    delete m_panelController;
    // The store runs on the services too.
    delete m_store;
}

bool AppDelegate::isMarketingDemo(const QStringList &arguments)
{
    // The list is searched for an equal string, not a prefix. "--marketing-demo-closed" alone
    // therefore does not turn the demonstration on; it only matters once the mode is on, when it
    // hides the quadrant board.
    if (arguments.contains(demoFlag))
        return true;
    return qgetenv("KESTRANE_MARKETING_DEMO") == "1";
}

void AppDelegate::fillDemoContent(const QStringList &arguments)
{
    m_store->settings().setMediumGoal(u"今日いちばん大切なことに集中する"_s);
    m_store->addTask(u"リリースノートを公開する"_s, true);
    if (const auto now = m_store->taskList().activeTask()) {
        m_store->taskList().addSubtask(now->id, u"新機能のスクリーンショットを用意"_s);
        m_store->taskList().addSubtask(now->id, u"更新内容を3行でまとめる"_s);
    }
    const struct
    {
        QString title;
        TaskQuadrant quadrant;
    } deferred[] = {
        {u"今週の計画を見直す"_s, TaskQuadrant::importantNotUrgent},
        {u"請求書を今日中に確認"_s, TaskQuadrant::urgentImportant},
        {u"通知設定を整理する"_s, TaskQuadrant::notUrgentNotImportant},
        {u"短い返信をまとめて返す"_s, TaskQuadrant::urgentNotImportant},
    };
    for (const auto &row : deferred) {
        m_store->addTask(row.title);
        const TaskList tasks = m_store->taskList().tasks();
        const auto found = std::find_if(tasks.cbegin(), tasks.cend(),
                                        [&](const TaskItem &task) { return task.title == row.title; });
        if (found != tasks.cend())
            m_store->deferTask(found->id, row.quadrant);
    }
    m_store->settings().setIsQuadrantBoardVisible(!arguments.contains(demoClosedFlag));
}

PanelController *AppDelegate::panelController()
{
    // Launch, a menu entry or a hot key may be the first to ask; whichever it is creates the
    // controller, and later calls get the same one. The callbacks are weak because the controller
    // keeps them beyond this call.
    if (!m_panelController)
        m_panelController =
            new PanelController(m_store, weakAction(this, &AppDelegate::showSettings),
                                weakAction(this, &AppDelegate::showAIChat), m_services->panelHints(), this);
    return m_panelController;
}

FocusGuardController *AppDelegate::focusGuardController()
{
    if (!m_focusGuardController)
        m_focusGuardController = new FocusGuardController(*m_store, weakAction(this, &AppDelegate::showPanel),
                                                          m_services->workspace(), m_services->sound(),
                                                          m_services->notifier(), {}, this);
    return m_focusGuardController;
}

ReorderKeyController *AppDelegate::reorderKeyController()
{
    if (!m_reorderKeyController)
        m_reorderKeyController = new ReorderKeyController(*m_store, m_services->modifierMonitor(), this);
    return m_reorderKeyController;
}

void AppDelegate::applicationDidFinishLaunching()
{
    DebugLog::app().info(u"launch accessory mode verbose="_s +
                         (DebugLog::isVerbose() ? u"true"_s : u"false"_s));

    // The panel goes on screen first; the menus, the key grabs, the status item and the watchers are set
    // up while the window manager maps it.
    m_store->settings().refreshLoginItemStatus();
    m_store->exitGhostMode();
    panelController()->showAndPin();
    activateApplication();
    finishLaunchAfterFirstPaint();

    m_mainMenu.reset(
        AppMenu::make(weakAction(this, &AppDelegate::showPanel), weakAction(this, &AppDelegate::showSettings),
                      weakAction(this, &AppDelegate::showAIChat), weakAction(this, &AppDelegate::hidePanel),
                      weakAction(this, &AppDelegate::undo), weakAction(this, &AppDelegate::redo),
                      weakQuestion(this, &AppDelegate::canUndo), weakQuestion(this, &AppDelegate::canRedo),
                      weakAction(this, &AppDelegate::quit)));
    AppMenu::install(m_mainMenu.get());
    connect(m_store, &FocusStore::storeChanged, &MenuActions::shared(), &MenuActions::revalidate);

    m_services->notifier().requestPermissionIfNeeded();
    registerHotKeys();

    m_statusBarController = new StatusBarController(
        m_store, weakAction(this, &AppDelegate::showPanel), weakAction(this, &AppDelegate::showSettings),
        weakAction(this, &AppDelegate::showAIChat), weakAction(this, &AppDelegate::hidePanel),
        weakAction(this, &AppDelegate::quit), m_services->statusItem(), m_services->colorScheme(), this);
    followHotKeyReach();

    focusGuardController();
    reorderKeyController();

    DebugLog::app().info(u"ready open="_s + QString::number(m_store->taskList().openTaskCount()) +
                         u" todayDone="_s + QString::number(m_store->taskList().completedTodayCount()));
}

void AppDelegate::finishLaunchAfterFirstPaint()
{
    // The keyring's library and bus connection would otherwise be set up while the panel is being put on
    // screen. Nothing can use the key before the user acts on the panel or the status item; a window
    // manager that never shows the panel still gets the key within a second.
    QWidget *panel = m_panelController->panel();
    const auto finish = [this, panel = QPointer<QWidget>(panel)] {
        if (panel)
            panel->removeEventFilter(this);
        m_services->launchFinished();
    };
    if (!panel || !panel->isVisible()) {
        finish();
        return;
    }
    panel->installEventFilter(this);
    QTimer::singleShot(1000, this, finish);
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_panelController && watched == m_panelController->panel()) {
        watched->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, [this] { m_services->launchFinished(); });
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::registerHotKeys()
{
    // Ctrl+Alt+Super with P, H and T; a combination another program holds is skipped, the others still work.
    // The names stay the same from run to run: a desktop keeps the user's own trigger under them.
    const struct
    {
        Qt::Key key;
        std::function<void()> action;
        HotKeyService::Label label;
    } keys[] = {
        {Qt::Key_P,
         queuedAction(this, &AppDelegate::togglePanel),
         {u"toggle-panel"_s, u"パネルを表示 / 隠す"_s}},
        {Qt::Key_H, queuedAction(this, &AppDelegate::hidePanelByKey), {u"hide-panel"_s, u"パネルを隠す"_s}},
        {Qt::Key_T, queuedAction(this, &AppDelegate::newTaskByKey), {u"new-todo"_s, u"新規TODOを追加"_s}},
    };
    for (const auto &entry : keys) {
        // A null result means that no hot key was made for this entry, and the loop goes on to the
        // next. m_hotKeys can therefore hold from zero to three objects, and its positions do not
        // tell which key is which.
        if (auto hotKey = GlobalHotKey::create(entry.key, GlobalHotKey::controlOptionCommand, entry.action,
                                               m_services->hotKeyService(), entry.label))
            m_hotKeys.push_back(std::move(hotKey));
    }
}

void AppDelegate::followHotKeyReach()
{
    HotKeyService &service = m_services->hotKeyService();
    const auto follow = [this, &service] {
        const bool needsX11Window = service.needsX11Window();
        m_statusBarController->setHotKeysNeedX11Window(needsX11Window);
        // Said once: the desktop's own shortcut settings can run the forms that reach the running instance.
        if (needsX11Window && !std::exchange(m_x11OnlyExplained, true))
            DebugLog::app().info(
                u"global hot keys reach Kestrane only while an X11 window has the focus; for every window, "
                u"give the desktop's own keyboard shortcuts the commands \"kestrane --toggle-panel\", "
                u"\"kestrane --hide-panel\" and \"kestrane --new-todo\""_s);
    };
    connect(&service, &HotKeyService::needsX11WindowChanged, m_statusBarController, follow);
    follow();
}

// Reads the member and not panelController(), so that asking for the focus never creates a panel
// as a side effect.
void AppDelegate::activateApplication()
{
    // Activating the application means giving the panel the focus; the window manager decides the rest.
    if (!m_panelController)
        return;
    QWidget *panel = m_panelController->panel();
    if (panel->isVisible()) {
        panel->raise();
        panel->activateWindow();
    }
}

void AppDelegate::showPanel()
{
    m_store->exitGhostMode();
    panelController()->showAndPin();
    activateApplication();
}

bool AppDelegate::hasCompositingManager() const
{
    // Without a hints object the answer is false, so the windows are built as if nothing
    // composites them.
    return m_services->panelHints() && m_services->panelHints()->hasCompositingManager();
}

std::function<std::optional<QRect>()> AppDelegate::visiblePanelFrame()
{
    const QPointer<AppDelegate> self = this;
    return [self]() -> std::optional<QRect> {
        if (!self || !self->m_panelController || !self->m_panelController->panel()->isVisible())
            return std::nullopt;
        // The window is what the panel shows, without the frame's transparent sides, which take no clicks
        // and may be covered. The window manager adds no frame; its frame geometry is not to be trusted
        // either (kwin reports 1 x 1).
        return self->m_panelController->panel()->geometry();
    };
}

SettingsController *AppDelegate::settingsController()
{
    if (!m_settingsController)
        m_settingsController =
            new SettingsController(m_store, hasCompositingManager(), visiblePanelFrame(), this);
    return m_settingsController;
}

AIChatController *AppDelegate::aiChatController()
{
    if (!m_aiChatController)
        m_aiChatController = new AIChatController(m_store, hasCompositingManager(), m_services->panelHints(),
                                                  visiblePanelFrame(), this);
    return m_aiChatController;
}

void AppDelegate::showSettings()
{
    settingsController()->show();
}

void AppDelegate::showAIChat()
{
    // The controller raises and activates its own window.
    aiChatController()->show();
}

void AppDelegate::hidePanel()
{
    panelController()->hide();
}

void AppDelegate::undo()
{
    m_store->taskList().undo();
}

void AppDelegate::redo()
{
    m_store->taskList().redo();
}

bool AppDelegate::canUndo() const
{
    return m_store->taskList().canUndo();
}

bool AppDelegate::canRedo() const
{
    return m_store->taskList().canRedo();
}

void AppDelegate::quit()
{
    QCoreApplication::quit();
}

// Ghost mode ends in both directions, so pressing the key to hide a visible panel leaves ghost
// mode as well. hidePanelByKey() hides without touching it.
void AppDelegate::togglePanel()
{
    m_store->exitGhostMode();
    if (panelController()->panel()->isVisible()) {
        panelController()->hide();
        return;
    }
    panelController()->showAndPin();
    activateApplication();
}

void AppDelegate::hidePanelByKey()
{
    panelController()->hide();
}

void AppDelegate::newTaskByKey()
{
    m_store->exitGhostMode();
    panelController()->showAndPin();
    // The request goes through the store and not to the panel directly, so it comes after the
    // panel controller is sure to exist and the panel has been shown.
    m_store->requestTodoInput();
    activateApplication();
}
