#pragma once

#include <QList>
#include <Qt>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// Which of the eight modifier bits of the core protocol carry Alt, Super, NumLock and ScrollLock on the
// current keyboard. Only Shift, Lock and Control have fixed bits; the others follow the modifier map.
class X11ModifierMasks
{
public:
    // Alt on Mod1 and Super on Mod4 (the usual map), no NumLock or ScrollLock.
    X11ModifierMasks() = default;
    // Reads the server's modifier map; keeps the usual bits for Alt and Super when no key carries them.
    static X11ModifierMasks query(xcb_connection_t *connection, xcb_key_symbols_t *symbols);

    uint16_t alt() const { return m_alt; }
    uint16_t super() const { return m_super; }
    uint16_t numLock() const { return m_numLock; }
    uint16_t scrollLock() const { return m_scrollLock; }

    // Every combination of the lock modifiers (Lock, NumLock, ScrollLock), the empty one first: a grab must
    // be made once for each, or it stops working while one of them is on.
    QList<uint16_t> lockCombinations() const;
    // The modifier bits that matter for a key combination: everything but the locks and the buttons.
    uint16_t significant(uint16_t state) const;

    // Qt's Meta is the Super key on X11. Keypad and group-switch modifiers have no core bit here.
    uint16_t fromQt(Qt::KeyboardModifiers modifiers) const;
    Qt::KeyboardModifiers toQt(uint16_t state) const;

private:
    uint16_t m_alt = XCB_MOD_MASK_1;
    uint16_t m_super = XCB_MOD_MASK_4;
    uint16_t m_numLock = 0;
    uint16_t m_scrollLock = 0;
};
