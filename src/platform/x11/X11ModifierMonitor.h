#pragma once

#include "ModifierMonitor.h"
#include "X11Connection.h"
#include "X11ModifierMasks.h"

#include <QAbstractNativeEventFilter>

// The modifier state from XKB state events. The X server sends them to every client that asks, whichever
// window has the focus, so the state is known while another program is in front.
class X11ModifierMonitor final : public ModifierMonitor, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11ModifierMonitor(const X11Connection &x11, QObject *parent = nullptr);

    bool isAvailable() const override { return m_xkbFirstEvent != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void scheduleReload();
    void reloadMasks();

    X11Connection m_x11;
    X11ModifierMasks m_masks;
    uint8_t m_xkbFirstEvent = 0;
    bool m_reloadPending = false;
};
