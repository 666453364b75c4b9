#pragma once

#include "ColorSchemeMonitor.h"
#include "StatusItemAppearance.h"

#include <QColor>
#include <QIcon>

// Draws the tray item. A tray shows an icon only, so the pin is drawn in the tint and the title is folded
// into it in its compact form.
namespace StatusIcon {

using Scheme = ColorSchemeMonitor::Scheme;

// The shades behind the tints for a tray drawn in `scheme`: bright ones on a dark tray, deep ones on a light
// tray, and, when the desktop does not say, middle ones that keep 3:1 against both a dark and a light tray.
QColor tintColor(StatusItemAppearance::Tint tint, Scheme scheme);

QIcon render(const StatusItemAppearance &appearance, Scheme scheme);

} // namespace StatusIcon
