#pragma once

#include "StatusItemAppearance.h"
#include "StatusMenuRow.h"

#include <QObject>
#include <functional>

class ColorSchemeMonitor;
class FocusStore;
class QMenu;
class StatusTrayItem;

// Drives the tray item: draws the NOW title or the countdown into its icon, gives the same words as its
// label and tooltip, brings the panel forward on a click and offers the status menu, rebuilt from the store
// at every opening. It reads the store and calls its operations; it never changes the task list itself.
// Without a tray host the item simply stays invisible until one appears.
class StatusBarController : public QObject
{
    Q_OBJECT

public:
    StatusBarController(FocusStore *store, std::function<void()> showPanel,
                        std::function<void()> showSettings, std::function<void()> showAIChat,
                        std::function<void()> hidePanel, std::function<void()> quit, StatusTrayItem &item,
                        ColorSchemeMonitor *colorScheme = nullptr, QObject *parent = nullptr);
    ~StatusBarController() override;

    // What the item shows now.
    const StatusItemAppearance &appearance() const { return m_appearance; }
    // `item` as given (not owned).
    StatusTrayItem *statusItem() const { return m_statusItem; }
    // The status menu; its entries are rebuilt each time it is about to open.
    QMenu *menu() const { return m_menu; }

    // Runs a row's action as choosing it in the menu does.
    void perform(StatusMenuRow::Action action);
    // Whether the menu's shortcut row says that the global keys need an X11 window in front.
    void setHotKeysNeedX11Window(bool needed) { m_hotKeysNeedX11Window = needed; }

public Q_SLOTS:
    void showPanelAction();
    void newTodoAction();
    void showAIChatAction();
    void showSettingsAction();
    void hidePanelAction();
    void toggleHardPinAction();
    void toggleTodoListAction();
    void ghostModeAction();
    void exitGhostAction();
    void startBreakAction();
    void skipBreakAction();
    void toggleTimerAction();
    void startTimerAction();
    void stopTimerAction();
    void quitAction();

private:
    void installObservers();
    void updateStatusItem();
    void statusItemClicked();
    void popUpMenu(const QPoint &position);
    void makeMenu();

    FocusStore *m_store;
    std::function<void()> m_showPanel;
    std::function<void()> m_showSettings;
    std::function<void()> m_showAIChat;
    std::function<void()> m_hidePanel;
    std::function<void()> m_quit;
    StatusTrayItem *m_statusItem = nullptr;
    ColorSchemeMonitor *m_colorScheme = nullptr;
    QMenu *m_menu = nullptr;
    StatusItemAppearance m_appearance;
    bool m_iconDrawn = false;
    bool m_hotKeysNeedX11Window = false;
};
