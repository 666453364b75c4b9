#pragma once

#include <QColor>

// The panel's colours, in one place so every view draws the same accent. The label hierarchy follows the
// desktop conventions the panel was designed against: primary text is black (or white) at 85 %, secondary at
// 50 %, tertiary at 26 %, quaternary at 10 %. Opacities asked for by a view multiply with these.
namespace PanelTheme {

enum class Appearance {
    light,
    dark,
};

// Follows the application palette (a dark window colour means dark) until a fixed appearance is set.
Appearance appearance();
void setAppearance(Appearance appearance);
void followSystemAppearance();

QColor accent();
QColor green();
QColor orange();
QColor pink();
QColor red();
QColor teal();
QColor indigo();
QColor purple();

QColor primary();
QColor secondary();
QColor tertiary();
QColor quaternary();

// The quaternary fill style of text fields and wells.
QColor quaternaryFill();
// A translucent stand-in for the blurred window material, and its opaque form for desktops without a
// compositing manager.
QColor ultraThinMaterial();
QColor regularMaterial();
QColor opaqueMaterial();

// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(const QColor &color, qreal opacity);

} // namespace PanelTheme
