/*
 * Renders the source widget to a pixmap, then paints that pixmap with the effect's opacity and
 * optional clip; changing either asks for a redraw.
 */
#include "FadeClipEffect.h"

#include <QPainter>

FadeClipEffect::FadeClipEffect(QObject *parent)
    : QGraphicsEffect(parent)
{}

void FadeClipEffect::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

void FadeClipEffect::setClipPath(const QPainterPath &path)
{
    m_clip = path;
    update();
}

void FadeClipEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0.0)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    painter->save();
    // Multiplied rather than replaced, so an opacity already on the painter still counts: 0.5 and
    // 0.5 give 0.25.
    painter->setOpacity(painter->opacity() * m_opacity);
    if (!m_clip.isEmpty()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(m_clip, Qt::IntersectClip);
    }
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
