#pragma once

#include "TaskQuadrant.h"

#include <QColor>

// The colour of each quadrant as the panel draws it, from the model's tint table and the theme's green.
namespace QuadrantColors {

QColor tint(TaskQuadrant quadrant);

} // namespace QuadrantColors
