/*
 * Defines the accent as one fixed blue, components from 0 to 1.
 */
#include "PanelTheme.h"

namespace PanelTheme {

QColor accent() { return QColor::fromRgbF(0.0f, 0.48f, 1.0f); }

} // namespace PanelTheme
