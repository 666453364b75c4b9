/*
 * Works out which of the X server's modifier bits stand for Alt, Super, NumLock and ScrollLock,
 * then uses them to translate between X key states and Qt modifiers. The query takes a snapshot of
 * the modifier map, so it has to be run again when the keyboard mapping changes. The other methods
 * only compute on that snapshot: one lists the lock states a key grab must cover, another strips
 * those locks from an event's state so it can be compared with a combination.
 */
#include "X11ModifierMasks.h"

#include <cstdlib>
#include <memory>

namespace {

// Keysyms from X11/keysymdef.h.
constexpr xcb_keysym_t keysymNumLock = 0xff7f;
constexpr xcb_keysym_t keysymScrollLock = 0xff14;
constexpr xcb_keysym_t keysymAltL = 0xffe9;
constexpr xcb_keysym_t keysymAltR = 0xffea;
constexpr xcb_keysym_t keysymSuperL = 0xffeb;
constexpr xcb_keysym_t keysymSuperR = 0xffec;

// Index of Mod1 in the modifier map; Shift, Lock and Control come before it.
constexpr int firstModIndex = 3;
constexpr int modifierCount = 8;
// The columns of a keycode's keysym list that a modifier key uses (plain and shifted, both groups).
constexpr int keysymColumns = 4;

constexpr uint16_t anyModifier = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL |
                                 XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                 XCB_MOD_MASK_5;

} // namespace

X11ModifierMasks X11ModifierMasks::query(xcb_connection_t *connection, xcb_key_symbols_t *symbols)
{
    X11ModifierMasks masks;
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    // Without the map or the symbols the masks keep their defaults.
    if (!reply || !symbols)
        return masks;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    uint16_t alt = 0;
    uint16_t super = 0;
    for (int modifier = firstModIndex; modifier < modifierCount; ++modifier) {
        // The row index is also the bit number: Mod1, row 3, gives 1 << 3 = 8.
        const auto bit = static_cast<uint16_t>(1u << modifier);
        for (int slot = 0; slot < perModifier; ++slot) {
            // The map is one flat array, a row per modifier: with 4 keycodes each, slot 1 of Mod2
            // (row 4) is at 17.
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + slot];
            if (keycode == 0)
                continue;
            for (int column = 0; column < keysymColumns; ++column) {
                switch (xcb_key_symbols_get_keysym(symbols, keycode, column)) {
                case keysymNumLock:
                    masks.m_numLock |= bit;
                    break;
                case keysymScrollLock:
                    masks.m_scrollLock |= bit;
                    break;
                case keysymAltL:
                case keysymAltR:
                    alt |= bit;
                    break;
                case keysymSuperL:
                case keysymSuperR:
                    super |= bit;
                    break;
                default:
                    break;
                }
            }
        }
    }
    // The default stays when no key in the map carries Alt; the same goes for Super.
    if (alt)
        masks.m_alt = alt;
    if (super)
        masks.m_super = super;
    return masks;
}

QList<uint16_t> X11ModifierMasks::lockCombinations() const
{
    QList<uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (uint16_t lock : {m_numLock, m_scrollLock}) {
        // Skips a lock that is not mapped or shares a bit already listed, which would yield the
        // same combination twice.
        if (lock && !locks.contains(lock))
            locks.append(lock);
    }
    QList<uint16_t> combinations;
    // Each bit of subset switches one lock on: Lock 0x02 and NumLock 0x10 give 0, 0x02, 0x10 and
    // 0x12.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        uint16_t combination = 0;
        for (int index = 0; index < locks.size(); ++index) {
            if (subset & (1u << index))
                combination |= locks[index];
        }
        combinations.append(combination);
    }
    return combinations;
}

uint16_t X11ModifierMasks::significant(uint16_t state) const
{
    // Also drops the pointer-button bits: with NumLock on 0x10, a state of 0x114 becomes 0x04,
    // plain Control.
    return state & anyModifier & ~(XCB_MOD_MASK_LOCK | m_numLock | m_scrollLock);
}

uint16_t X11ModifierMasks::fromQt(Qt::KeyboardModifiers modifiers) const
{
    uint16_t state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= m_alt;
    if (modifiers & Qt::MetaModifier)
        state |= m_super;
    return state;
}

// Any one bit of the Alt or Super mask is enough; lock bits have no Qt modifier here.
Qt::KeyboardModifiers X11ModifierMasks::toQt(uint16_t state) const
{
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (state & m_alt)
        modifiers |= Qt::AltModifier;
    if (state & m_super)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}
