/*
 * Routes menu entries to optional callbacks kept in public members. bind() records an entry
 * together with its slot, and the recorded slot later decides in validateMenuItem() whether the
 * entry is enabled; revalidate() repeats that decision for every recorded entry.
 */
#include "MenuActions.h"

#include <QAction>

namespace {

void call(const std::function<void()> &action)
{
    if (action)
        action();
}

bool ask(const std::function<bool()> &question)
{
    return question && question();
}

} // namespace

MenuActions &MenuActions::shared()
{
    // Lives for the process, like the menus that point at it.
    static MenuActions *instance = new MenuActions;
    return *instance;
}

bool MenuActions::validateMenuItem(const QAction *item) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.item != item)
            continue;
        if (binding.slot == &MenuActions::undoAction)
            return ask(canUndo);
        if (binding.slot == &MenuActions::redoAction)
            return ask(canRedo);
        return true;
    }
    // An entry that was never bound counts as enabled.
    return true;
}

void MenuActions::bind(QAction *item, Slot slot)
{
    // The binding has to be in the list before validateMenuItem() runs below; without it an undo
    // entry would fall through to true.
    m_bindings.append({item, slot});
    connect(item, &QAction::triggered, this, slot);
    // By the time destroyed arrives the QAction part is already gone, so the pointer is only
    // compared, never dereferenced.
    connect(item, &QObject::destroyed, this, [this, item] {
        m_bindings.removeIf([item](const Binding &binding) { return binding.item == item; });
    });
    item->setEnabled(validateMenuItem(item));
}

void MenuActions::showPanelAction()
{
    call(onShowPanel);
}
void MenuActions::hidePanelAction()
{
    call(onHidePanel);
}
void MenuActions::showSettingsAction()
{
    call(onShowSettings);
}
void MenuActions::showAIChatAction()
{
    call(onShowAIChat);
}
void MenuActions::undoAction()
{
    call(onUndo);
}
void MenuActions::redoAction()
{
    call(onRedo);
}
void MenuActions::quitAction()
{
    call(onQuit);
}

void MenuActions::revalidate()
{
    for (const Binding &binding : std::as_const(m_bindings))
        binding.item->setEnabled(validateMenuItem(binding.item));
}
