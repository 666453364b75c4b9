/*
 * Keeps registrations in a list where a combination occurs at most once, and has press() emit the
 * signal with the signature and id stored for it.
 */
#include "FakeHotKeyService.h"

#include <algorithm>

bool FakeHotKeyService::press(QKeyCombination combination)
{
    for (const Registration &registration : std::as_const(m_registrations)) {
        if (registration.combination == combination) {
            // Counted before the signal, so a slot reading lastPressTimestamp() already sees this
            // press: 1 for the first, 2 for the second.
            ++m_pressCount;
            Q_EMIT pressed(registration.signature, registration.id);
            // Leaves the loop at once, since a slot may have changed m_registrations during the
            // signal.
            return true;
        }
    }
    return false;
}

bool FakeHotKeyService::isRegistered(QKeyCombination combination) const
{
    return std::any_of(
        m_registrations.cbegin(), m_registrations.cend(),
        [&](const Registration &registration) { return registration.combination == combination; });
}

bool FakeHotKeyService::registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                                       const Label &)
{
    if (m_refused.contains(combination) || isRegistered(combination))
        return false;
    m_registrations.append({signature, id, combination});
    return true;
}

void FakeHotKeyService::unregisterHotKey(quint32 signature, quint32 id)
{
    m_registrations.removeIf([&](const Registration &registration) {
        return registration.signature == signature && registration.id == id;
    });
}
