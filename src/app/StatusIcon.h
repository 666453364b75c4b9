#pragma once

#include "ColorSchemeMonitor.h"
#include "StatusItemAppearance.h"

#include <QColor>
#include <QIcon>

// Draws the tray item. A tray shows an icon only, so the pin is drawn in the tint and the title is folded
// into it in its compact form.
namespace StatusIcon {

using Scheme = ColorSchemeMonitor::Scheme;

// The shades behind the tints on a desktop drawn in `scheme`. Each keeps 3:1 against black, white and the
// usual dark and light panel greys, whatever the scheme, since the scheme does not tell the colour of the bar
// the icon sits on.
QColor tintColor(StatusItemAppearance::Tint tint, Scheme scheme);

QIcon render(const StatusItemAppearance &appearance, Scheme scheme);

} // namespace StatusIcon
