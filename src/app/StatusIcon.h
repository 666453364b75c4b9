#pragma once

#include "StatusItemAppearance.h"

#include <QColor>
#include <QIcon>

// Draws the tray item. A tray shows an icon only, so the pin is drawn in the tint and the title is folded
// into it in its compact form.
namespace StatusIcon {

// The system colours behind the tints; the label colour follows the desktop's light or dark appearance.
QColor tintColor(StatusItemAppearance::Tint tint);

QIcon render(const StatusItemAppearance &appearance);

} // namespace StatusIcon
