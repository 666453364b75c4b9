#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Drawing helpers shared by the panel's widgets.
namespace PanelPainting {

// A rounded rectangle with smooth corners filled and, when `stroke` is valid, outlined inside `rect`.
void roundedRect(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                 const QColor &stroke = QColor(), qreal strokeWidth = 1.0);
void capsule(QPainter &painter, const QRectF &rect, const QColor &fill);

// The straight mix of two colours, alpha included; `amount` 0 gives `from`, 1 gives `to`.
QColor mix(const QColor &from, const QColor &to, qreal amount);

} // namespace PanelPainting
