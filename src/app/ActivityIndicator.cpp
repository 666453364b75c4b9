/*
 * Turns an arc by letting a 60 ms timer advance a shared angle and request a repaint, with the
 * show and hide events starting and stopping that timer.
 */
#include "ActivityIndicator.h"

#include <QPainter>

ActivityIndicator::ActivityIndicator(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a full turn in about 720 ms; after 330 the modulo brings
        // the angle back to 0.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    QPen pen(colour, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Angles in sixteenths of a degree, counter-clockwise: a three-quarter arc that turns clockwise.
    painter.drawArc(circle, -m_angle * 16, 270 * 16);
}

void ActivityIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ActivityIndicator::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
