#pragma once

#include "HotKeyService.h"
#include "X11Connection.h"
#include "X11ModifierMasks.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QTimer>
#include <vector>
#include <xcb/xcb_keysyms.h>

class LogSink;

// Global keys as passive key grabs on the root window. A combination is grabbed once for every state of
// the lock modifiers (Caps Lock, NumLock, ScrollLock), so it also works while one of them is on; the grabs
// follow the keyboard when its mapping changes. A combination that another program holds is kept and
// tried again after every change of the keyboard map and every half minute, until it is ours.
class X11HotKeyService final : public HotKeyService, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // `isXWayland`: the X server is the XWayland of a Wayland session, whose compositor hands it keys only
    // while one of its windows has the focus.
    X11HotKeyService(const X11Connection &x11, LogSink &log, bool isXWayland = false,
                     QObject *parent = nullptr);
    ~X11HotKeyService() override;

    bool registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                        const Label &label) override;
    void unregisterHotKey(quint32 signature, quint32 id) override;
    quint32 lastPressTimestamp() const override { return m_lastPressTimestamp; }
    bool needsX11Window() const override { return m_isXWayland; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab
    {
        xcb_keycode_t keycode;
        uint16_t modifiers;
    };
    struct Registration
    {
        quint32 signature = 0;
        quint32 id = 0;
        xcb_keysym_t keysym = 0;
        Qt::KeyboardModifiers modifiers;
        // The core modifier bits of the combination under the current modifier map.
        uint16_t state = 0;
        QList<Grab> grabs;
        // Held down since the press that was reported, as far as this client saw; the release may go to
        // another client, so a press counts as a repeat only while the repeats can still be coming.
        bool isDown = false;
        xcb_keycode_t downKeycode = 0;
        xcb_timestamp_t lastKeyTime = 0;
        xcb_timestamp_t lastRelease = 0;
    };

    // Every keycode of the keysym in every lock state, under the current maps.
    QList<Grab> plannedGrabs(const Registration &registration) const;
    // Grabs every planned one; all or nothing.
    bool grab(Registration &registration);
    void ungrab(Registration &registration);
    void scheduleReload();
    // Reads the keyboard map and the modifier map again and grabs every registration anew.
    void reloadKeyboard();
    // Tries the combinations that another program held again.
    void retryHeld();
    void reportGrab(const Registration &registration, bool wasGrabbed);
    void updateRetryTimer();
    void readRepeatDelay();
    void handleKey(const xcb_key_press_event_t *event, bool isPress);

    X11Connection m_x11;
    LogSink &m_log;
    xcb_key_symbols_t *m_symbols = nullptr;
    X11ModifierMasks m_masks;
    std::vector<Registration> m_registrations;
    uint8_t m_xkbFirstEvent = 0;
    bool m_reloadPending = false;
    bool m_isXWayland = false;
    quint32 m_lastPressTimestamp = 0;
    // The keyboard's delay before a held key repeats, in milliseconds.
    quint32 m_repeatDelay = 660;
    QTimer m_retry;
};
