#pragma once

#include "TimerUrgency.h"

#include <QString>

class FocusStore;

// Everything the tray item shows, worked out from the store in one pure step, so the rules can be checked
// without a tray and the item is redrawn only when something visible changed.
struct StatusItemAppearance
{
    // "pin.circle.fill" with the NOW title, or the small "pin.fill" beside the countdown.
    enum class Symbol { pinCircleFill, pinFill };
    // How the title is set: plain (the ghost mark), the NOW title (12 pt medium, label colour) or the
    // countdown (12 pt semibold with monospaced digits, in the tint).
    enum class TitleStyle { plain, nowTitle, timer };
    enum class Tint { label, green, orange, pink };

    bool showsTimer = false;
    Symbol symbol = Symbol::pinCircleFill;
    // The title as a menu-bar item would carry it: a leading blank, then the text; empty for the symbol
    // alone.
    QString title;
    TitleStyle titleStyle = TitleStyle::plain;
    Tint tint = Tint::label;
    TimerUrgency urgency = TimerUrgency::normal;
    // What fits beside the pin inside a tray icon: the minutes left (the seconds in the last minute), the
    // ghost mark, or nothing.
    QString compactText;
    QString toolTip;

    static StatusItemAppearance of(const FocusStore &store);

    // The title as the text beside the icon where the tray shows one (without the leading blank), and its
    // widest form in the current mode, so the space it takes does not jump while the countdown runs.
    QString label() const;
    QString labelGuide() const;

    // The verbose line written after each redraw.
    QString logLine() const;

    friend bool operator==(const StatusItemAppearance &, const StatusItemAppearance &) = default;
};
