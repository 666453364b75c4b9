#pragma once

#include "HotKeyService.h"

#include <QList>

// Global keys without a window system: registrations are recorded, chosen combinations are refused as if
// another program held them, and press() plays the window system's part.
class FakeHotKeyService final : public HotKeyService
{
    Q_OBJECT

public:
    struct Registration
    {
        quint32 signature;
        quint32 id;
        QKeyCombination combination;
    };

    using HotKeyService::HotKeyService;

    // Refuses this combination from now on, as another program holding it would.
    void refuse(QKeyCombination combination) { m_refused.append(combination); }
    // Reports a press of the combination when it is registered; returns whether it was.
    bool press(QKeyCombination combination);

    const QList<Registration> &registrations() const { return m_registrations; }
    bool isRegistered(QKeyCombination combination) const;

    bool registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                        const Label &label) override;
    void unregisterHotKey(quint32 signature, quint32 id) override;
    quint32 lastPressTimestamp() const override { return m_pressCount; }

private:
    QList<QKeyCombination> m_refused;
    QList<Registration> m_registrations;
    quint32 m_pressCount = 0;
};
