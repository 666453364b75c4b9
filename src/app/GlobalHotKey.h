#pragma once

#include "HotKeyService.h"

#include <QKeyCombination>
#include <QPointer>
#include <functional>
#include <memory>

// One system-wide key combination that runs an action on the main thread whenever it is pressed, whichever
// application is in front. Destroying the object frees the combination and forgets the action.
class GlobalHotKey
{
public:
    // Control, Alt and Super: the modifiers of the application's own hot keys.
    static constexpr Qt::KeyboardModifiers controlOptionCommand =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // The tag every hot key of the application is registered under, "KEST" as four bytes.
    static quint32 signature();

    // Null when the system refuses the combination (another program holds it); no action is kept then.
    // The action runs from the event loop after the key event has been handled, never from inside it.
    // `label` names the combination where the desktop lists the applications' shortcuts.
    static std::unique_ptr<GlobalHotKey> create(Qt::Key keyCode, Qt::KeyboardModifiers modifiers,
                                                std::function<void()> action, HotKeyService &service,
                                                const HotKeyService::Label &label = {});
    ~GlobalHotKey();

    GlobalHotKey(const GlobalHotKey &) = delete;
    GlobalHotKey &operator=(const GlobalHotKey &) = delete;

    // Unique in the process: the numbers count up from 1 and are never reused, not even after a refusal.
    quint32 id() const { return m_id; }

private:
    GlobalHotKey(quint32 id, HotKeyService &service);

    QPointer<HotKeyService> m_service;
    quint32 m_id;
};
