#pragma once

#include <QObject>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AIChatController;
class AppServices;
class FocusGuardController;
class FocusStore;
class GlobalHotKey;
class PanelController;
class QMenu;
class ReorderKeyController;
class SettingsController;
class StatusBarController;

// Wires the running application together. It creates the one store of the process (filled with the
// demonstration content in the marketing-demo mode), runs the launch sequence once the event loop is up, owns
// every controller for the life of the process and supplies the actions that the menus, the tray item, the
// panel, the focus guard and the hot keys call. Closing a window never ends the application; only quit does,
// and nothing is saved then because every change was saved as it happened.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // `arguments` are the process arguments (the program path first, as QCoreApplication gives them).
    // Needs the QApplication: the window-system services are picked for the display it runs on.
    explicit AppDelegate(const QStringList &arguments, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The demonstration mode: the exact argument "--marketing-demo", or KESTRANE_MARKETING_DEMO exactly "1".
    static bool isMarketingDemo(const QStringList &arguments);

    FocusStore *store() const { return m_store; }

    // Created by their first reader, then kept.
    PanelController *panelController();
    FocusGuardController *focusGuardController();
    ReorderKeyController *reorderKeyController();
    SettingsController *settingsController();
    AIChatController *aiChatController();

    // Set once launching has finished.
    StatusBarController *statusBarController() const { return m_statusBarController; }
    const std::vector<std::unique_ptr<GlobalHotKey>> &hotKeys() const { return m_hotKeys; }
    QMenu *mainMenu() const { return m_mainMenu.get(); }

    // The launch sequence; runs once, from the event loop.
    void applicationDidFinishLaunching();

    // The shared actions.
    void showPanel();
    void showSettings();
    void showAIChat();
    void hidePanel();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void quit();
    void togglePanel();
    void hidePanelByKey();
    void newTaskByKey();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasCompositingManager() const;
    // Lets the work held back at start begin once the panel has been drawn.
    void finishLaunchAfterFirstPaint();
    // The panel's frame while it is on screen, for the windows that open beside it.
    std::function<std::optional<QRect>()> visiblePanelFrame();
    void fillDemoContent(const QStringList &arguments);
    void registerHotKeys();
    // Keeps the status menu's shortcut row and the log in step with where the global keys reach.
    void followHotKeyReach();
    void activateApplication();

    // The platform services the store and the controllers run on, made before them and kept until last.
    std::unique_ptr<AppServices> m_services;

    FocusStore *m_store = nullptr;
    PanelController *m_panelController = nullptr;
    FocusGuardController *m_focusGuardController = nullptr;
    ReorderKeyController *m_reorderKeyController = nullptr;
    SettingsController *m_settingsController = nullptr;
    AIChatController *m_aiChatController = nullptr;
    StatusBarController *m_statusBarController = nullptr;
    std::vector<std::unique_ptr<GlobalHotKey>> m_hotKeys;
    std::unique_ptr<QMenu> m_mainMenu;
    bool m_x11OnlyExplained = false;
};
