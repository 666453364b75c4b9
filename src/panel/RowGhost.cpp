/*
 * Paints a stored picture over the widget's whole area at a settable opacity, scaling it if the
 * sizes differ, and lets the mouse through.
 */
#include "RowGhost.h"

#include <QPainter>

RowGhost::RowGhost(const QPixmap &picture, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RowGhost::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void RowGhost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_picture);
}
