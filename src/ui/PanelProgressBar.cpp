/*
 * Shows a fraction as a bar whose fill follows an animated value. setFraction() only hands over a
 * target; each change of the value schedules a repaint, and paintEvent() draws what the value
 * holds then. The stored value is not limited, so every reader clamps it to 0...1.
 */
#include "PanelProgressBar.h"

#include "AnimatedValue.h"
#include "PanelPainting.h"
#include "PanelTheme.h"

#include <QPainter>
#include <algorithm>

PanelProgressBar::PanelProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_fraction(new AnimatedValue(0.0, this))
    , m_tint(PanelTheme::accent())
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_fraction, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void PanelProgressBar::setFraction(qreal fraction, const PanelMotion &motion)
{
    m_fraction->animateTo(fraction, motion);
}

qreal PanelProgressBar::fraction() const
{
    return std::clamp(m_fraction->target(), 0.0, 1.0);
}

qreal PanelProgressBar::shownFraction() const
{
    return std::clamp(m_fraction->value(), 0.0, 1.0);
}

void PanelProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // One pixel as a fraction of the track, 0.005 at a width of 200. It depends on the width, so
    // it is set again on each resize.
    m_fraction->setResolution(width() > 0 ? 1.0 / width() : 0.0);
}

void PanelProgressBar::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void PanelProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF track = rect();
    const qreal radius = track.height() / 2.0;
    PanelPainting::roundedRect(painter, track, radius, PanelTheme::withOpacity(PanelTheme::primary(), 0.1));
    const qreal value = std::clamp(m_fraction->value(), 0.0, 1.0);
    if (value > 0.0) {
        QRectF filled = track;
        // Never narrower than the bar is high, so the ends stay round: 1 % of 200 px would be 2 px
        // and is drawn as 4.
        filled.setWidth(std::max(track.width() * value, track.height()));
        PanelPainting::roundedRect(painter, filled, radius, m_tint);
    }
}
