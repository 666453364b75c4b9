#pragma once

#include <QFont>

// Fonts set in pixels: the panel's sizes were laid out in points of a 72-per-inch canvas, so one point is one
// logical pixel here. Fractional sizes (12.5) stay fractional.
namespace PanelFonts {

QFont system(qreal pixels, QFont::Weight weight = QFont::Normal);
// The countdown's rounded face. No rounded family ships with the desktop, so this is the system face; its
// digits are tabular, which keeps the countdown from jittering.
QFont rounded(qreal pixels, QFont::Weight weight = QFont::Normal);

// `font` for text that is mostly emoji (the countdown's tomato and cup): the desktop's colour emoji face
// follows the panel's own, where Qt would otherwise try every fallback face of fontconfig's list in turn
// for each of them.
QFont withEmoji(QFont font);

QFont caption(QFont::Weight weight = QFont::Normal);
QFont caption2(QFont::Weight weight = QFont::Normal);
QFont headline();

// `font` with extra spacing between letters, in pixels.
QFont tracked(QFont font, qreal pixels);

// The panel's line box: 1.25 em, tighter than the CJK faces' own 1.45 em, which would make every row and
// label a third taller than the layout was designed for.
qreal emSize(const QFont &font);
qreal lineHeight(const QFont &font);
// Where the baseline sits below the top of a line box, so that a CJK em square is centred in it.
qreal baseline(const QFont &font);

} // namespace PanelFonts
