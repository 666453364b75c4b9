/*
 * Computes every colour at the moment of the call from the appearance then in force. A fixed
 * appearance wins over the application palette. Since nothing is cached or announced here, a
 * caller that stores a colour has to ask again after the appearance changes.
 */
#include "PanelTheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <optional>

namespace {

// Empty means that the palette decides. Both the setter and followSystemAppearance() write through
// this reference.
std::optional<PanelTheme::Appearance> &fixedAppearance()
{
    static std::optional<PanelTheme::Appearance> value;
    return value;
}

bool isDark()
{
    return PanelTheme::appearance() == PanelTheme::Appearance::dark;
}

// Takes both variants ready made and returns the one for the current appearance.
QColor pick(QColor light, QColor dark)
{
    return isDark() ? dark : light;
}

// Labels are pure black or white at a given alpha, so they take on some of whatever surface lies
// behind them.
QColor label(qreal alpha)
{
    QColor color = isDark() ? QColor(255, 255, 255) : QColor(0, 0, 0);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

namespace PanelTheme {

Appearance appearance()
{
    if (fixedAppearance())
        return *fixedAppearance();
    // Without an application object there is no palette to ask.
    if (!qGuiApp)
        return Appearance::light;
    // Lightness runs from 0 to 255, so 128 splits it in the middle: a window colour of (40, 40,
    // 44) has lightness 42 and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::dark
                                                                                : Appearance::light;
}

void setAppearance(Appearance value)
{
    // Affects only later colour calls; widgets already on screen show it when they next repaint
    // with fresh colours.
    fixedAppearance() = value;
}
void followSystemAppearance()
{
    fixedAppearance().reset();
}

QColor accent()
{
    return pick(QColor(0, 122, 255), QColor(10, 132, 255));
}
QColor green()
{
    return pick(QColor(52, 199, 89), QColor(48, 209, 88));
}
QColor orange()
{
    return pick(QColor(255, 149, 0), QColor(255, 159, 10));
}
QColor pink()
{
    return pick(QColor(255, 45, 85), QColor(255, 55, 95));
}
QColor red()
{
    return pick(QColor(255, 59, 48), QColor(255, 69, 58));
}
QColor teal()
{
    return pick(QColor(48, 176, 199), QColor(64, 200, 224));
}
QColor indigo()
{
    return pick(QColor(88, 86, 214), QColor(94, 92, 230));
}
QColor purple()
{
    return pick(QColor(175, 82, 222), QColor(191, 90, 242));
}

QColor primary()
{
    return label(0.85);
}
QColor secondary()
{
    return label(isDark() ? 0.55 : 0.5);
}
QColor tertiary()
{
    return label(isDark() ? 0.25 : 0.26);
}
QColor quaternary()
{
    return label(0.1);
}

QColor quaternaryFill()
{
    return label(isDark() ? 0.1 : 0.05);
}

QColor ultraThinMaterial()
{
    return pick(QColor(246, 246, 248, 214), QColor(40, 40, 44, 214));
}
QColor regularMaterial()
{
    return pick(QColor(242, 242, 245, 236), QColor(50, 50, 54, 236));
}
QColor opaqueMaterial()
{
    return pick(QColor(246, 246, 248), QColor(40, 40, 44));
}

QColor withOpacity(const QColor &color, qreal opacity)
{
    QColor result = color;
    // Multiplies instead of replacing: primary() at 0.85 with opacity 0.1 ends at an alpha of
    // 0.085.
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

} // namespace PanelTheme
