/*
 * Draws the panel's basic shapes and blends its colours. capsule() goes through roundedRect(),
 * which draws the fill first and the outline over it. An invalid colour counts as "draw nothing"
 * for shapes and as fully clear in mix().
 */
#include "PanelPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace PanelPainting {

void roundedRect(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                 const QColor &stroke, qreal strokeWidth)
{
    const bool hasFill = fill.isValid() && fill.alpha() > 0;
    const bool hasStroke = stroke.isValid() && stroke.alpha() > 0 && strokeWidth > 0;
    if (!hasFill && !hasStroke)
        return;
    // The painter is the caller's, so its pen, brush and render hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
    }
    if (hasStroke) {
        // The outline sits inside the shape, as an inner border does.
        const qreal inset = strokeWidth / 2.0;
        // A pen is centred on its path, so the path moves in by half the stroke. A 1 px stroke on
        // radius 10 is drawn 0.5 px further in with radius 9.5, which keeps both curves
        // concentric.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(stroke, strokeWidth));
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0),
                                std::max(radius - inset, 0.0));
    }
    painter.restore();
}

void capsule(QPainter &painter, const QRectF &rect, const QColor &fill)
{
    // Half the shorter side makes the ends full half circles: a 200 x 4 rectangle gets radius 2.
    const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
    roundedRect(painter, rect, radius, fill);
}

QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    const QColor start = from.isValid() ? from : QColor(Qt::transparent);
    const QColor end = to.isValid() ? to : QColor(Qt::transparent);
    if (amount <= 0.0)
        return start;
    if (amount >= 1.0)
        return end;
    // Mixed premultiplied, so fading from a clear colour does not pass through its (black) components.
    const float t = static_cast<float>(amount);
    auto lerp = [t](float a, float b) {
        return a + (b - a) * t;
    };
    // Halfway from clear to opaque red, alpha is 0.5 and the premultiplied red 0.5. Dividing by
    // alpha gives red 1.0 again, so the hue holds while only the opacity changes.
    const float alpha = lerp(start.alphaF(), end.alphaF());
    // Two clear colours have no hue to recover, and the division by alpha below needs a non-zero
    // value.
    if (alpha <= 0.0f)
        return QColor(Qt::transparent);
    auto channel = [&](float a, float b) {
        return std::clamp(lerp(a * start.alphaF(), b * end.alphaF()) / alpha, 0.0f, 1.0f);
    };
    return QColor::fromRgbF(channel(start.redF(), end.redF()), channel(start.greenF(), end.greenF()),
                            channel(start.blueF(), end.blueF()), alpha);
}

} // namespace PanelPainting
