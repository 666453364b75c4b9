/*
 * Builds a menu whose entries call slots of the shared MenuActions object, then spreads those
 * entries over the application's windows so that their shortcuts work there. make() stores the
 * callbacks and creates the entries; install() adds a helper that attaches them to present windows
 * and watches for later ones. The entries stay owned by their submenus, so deleting the menu also
 * takes them off the windows.
 */
#include "AppMenu.h"

#include "MenuActions.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

void addEntry(QMenu *menu, const QString &title, const QKeySequence &shortcut, MenuActions::Slot slot)
{
    auto *item = menu->addAction(title);
    item->setShortcut(shortcut);
    MenuActions::shared().bind(item, slot);
}

// Only real windows carry the shortcuts: popups, tooltips and menus show their actions as entries.
bool carriesShortcuts(const QWidget *widget)
{
    // The window test comes first because the event filter also passes in child widgets, such as
    // buttons, each time they are shown.
    if (!widget->isWindow() || qobject_cast<const QMenu *>(widget))
        return false;
    // windowType() leaves out the hint bits, so a frameless or always-on-top tool window still
    // matches Qt::Tool.
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::Sheet:
    case Qt::Drawer:
        return true;
    default:
        return false;
    }
}

// Being a child of the menu, the installer dies with it, and Qt then drops the event filter by
// itself.
class MenuInstaller : public QObject
{
public:
    explicit MenuInstaller(QMenu *menu)
        : QObject(menu)
        , m_menu(menu)
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            attach(window);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of all its objects, so the type test must
        // come before the cast. Returning false lets each event go on to its receiver.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            attach(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void attach(QWidget *window) const
    {
        if (!carriesShortcuts(window))
            return;
        const auto submenus = m_menu->actions();
        for (QAction *submenu : submenus) {
            if (!submenu->menu())
                continue;
            const auto entries = submenu->menu()->actions();
            for (QAction *entry : entries) {
                // A window that is hidden and shown again already holds the seven entries, five
                // from the first submenu and two from the second, and gets none of them twice.
                if (!entry->isSeparator() && !window->actions().contains(entry))
                    window->addAction(entry);
            }
        }
    }

    QMenu *m_menu;
};

} // namespace

namespace AppMenu {

QMenu *make(std::function<void()> showPanel, std::function<void()> showSettings,
            std::function<void()> showAIChat, std::function<void()> hidePanel, std::function<void()> undo,
            std::function<void()> redo, std::function<bool()> canUndo, std::function<bool()> canRedo,
            std::function<void()> quit)
{
    MenuActions &actions = MenuActions::shared();
    actions.onShowPanel = std::move(showPanel);
    actions.onShowSettings = std::move(showSettings);
    actions.onShowAIChat = std::move(showAIChat);
    actions.onHidePanel = std::move(hidePanel);
    actions.onUndo = std::move(undo);
    actions.onRedo = std::move(redo);
    actions.canUndo = std::move(canUndo);
    actions.canRedo = std::move(canRedo);
    actions.onQuit = std::move(quit);

    auto *mainMenu = new QMenu;

    auto *application = mainMenu->addMenu(QString());
    // Qt::META is the Super key on Linux. This entry only shows the panel, while the global hot
    // key on the same combination toggles it.
    addEntry(application, u"Kestrane を表示"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_P),
             &MenuActions::showPanelAction);
    addEntry(application, u"Kestrane を隠す"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_H),
             &MenuActions::hidePanelAction);
    addEntry(application, u"設定..."_s, QKeySequence(Qt::CTRL | Qt::Key_Comma),
             &MenuActions::showSettingsAction);
    addEntry(application, u"AIチャット"_s, QKeySequence(), &MenuActions::showAIChatAction);
    application->addSeparator();
    addEntry(application, u"Kestrane を終了"_s, QKeySequence(Qt::CTRL | Qt::Key_Q), &MenuActions::quitAction);

    auto *edit = mainMenu->addMenu(u"編集"_s);
    addEntry(edit, u"取り消す"_s, QKeySequence(Qt::CTRL | Qt::Key_Z), &MenuActions::undoAction);
    addEntry(edit, u"やり直す"_s, QKeySequence(Qt::CTRL | Qt::Key_Y), &MenuActions::redoAction);

    // The menu system asks before it shows an entry; Qt has no such pass, so opening a submenu re-validates.
    for (QMenu *submenu : {application, edit})
        QObject::connect(submenu, &QMenu::aboutToShow, &actions, &MenuActions::revalidate);
    return mainMenu;
}

void install(QMenu *menu)
{
    new MenuInstaller(menu);
}

} // namespace AppMenu
