#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

// The panel names its icons by their system symbol names ("checkmark.circle.fill"); this table maps each of
// them to a glyph of the Material Icons font, which the build embeds, and draws it tinted at any size.
namespace SymbolIcons {

enum class Style {
    filled,
    // The glyph's contour stroked, for the hollow form of a symbol that the font only has filled.
    outlined,
    // A filled disc in the tint with the glyph cut out of it in white.
    enclosed,
};

enum class Weight {
    regular,
    medium,
    semibold,
    bold,
    heavy,
};

struct Glyph
{
    char16_t codepoint = 0;
    Style style = Style::filled;
};

std::optional<Glyph> glyph(const QString &systemName);
// Every name of the table, in table order.
QStringList systemNames();

// The side of the square a symbol of `pointSize` occupies.
qreal boxSize(qreal pointSize);

// Draws the symbol centred in `box`. An unknown name draws nothing.
void paint(QPainter &painter, const QRectF &box, const QString &systemName, const QColor &color,
           qreal pointSize, Weight weight = Weight::regular);
QPixmap pixmap(const QString &systemName, const QColor &color, qreal pointSize,
               Weight weight = Weight::regular, qreal devicePixelRatio = 1.0);
// For menu entries.
QIcon icon(const QString &systemName, const QColor &color, qreal pointSize = 13);

} // namespace SymbolIcons
