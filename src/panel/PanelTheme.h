#pragma once

#include <QColor>

// The panel's colours, in one place so every view draws the same accent.
namespace PanelTheme {

QColor accent();

} // namespace PanelTheme
