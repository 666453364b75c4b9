#pragma once

#include <QObject>
#include <functional>

class QAction;

// The one target of every main-menu entry. It forwards each entry to the action the delegate supplied and
// decides whether undo and redo are enabled. Qt has no menu validation pass of its own, so the entries are
// re-validated whenever the menu opens and whenever the caller says the state changed (revalidate()).
class MenuActions : public QObject
{
    Q_OBJECT

public:
    static MenuActions &shared();

    std::function<void()> onShowPanel;
    std::function<void()> onShowSettings;
    std::function<void()> onShowAIChat;
    std::function<void()> onHidePanel;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<bool()> canUndo;
    std::function<bool()> canRedo;
    std::function<void()> onQuit;

    // Whether an entry may run now: undo and redo follow their questions (unset means disabled), every other
    // entry is always enabled.
    bool validateMenuItem(const QAction *item) const;

    using Slot = void (MenuActions::*)();

    // Makes this object the entry's target: triggering it calls the slot, and validation follows the slot.
    // The entry is forgotten again when it is destroyed.
    void bind(QAction *item, Slot slot);

public Q_SLOTS:
    void showPanelAction();
    void hidePanelAction();
    void showSettingsAction();
    void showAIChatAction();
    void undoAction();
    void redoAction();
    void quitAction();

    // Applies validateMenuItem() to every tracked entry, so disabled shortcuts do not fire.
    void revalidate();

private:
    MenuActions() = default;

    struct Binding
    {
        QAction *item;
        Slot slot;
    };
    QList<Binding> m_bindings;
};
