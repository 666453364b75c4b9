/*
 * Paints one line of text centred on a filled capsule and turns a left click into clicked(). The
 * setters for text, font, colours and padding store the value and ask for a repaint, a new size or
 * both. sizeHint() and paintEvent() both work from those stored values and the same font metrics,
 * so a widget at its hinted size has room for the text inside its padding.
 */
#include "CapsuleLabel.h"

#include "PanelFonts.h"
#include "PanelPainting.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

CapsuleLabel::CapsuleLabel(QWidget *parent)
    : QWidget(parent)
    , m_font(font())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void CapsuleLabel::setTextFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void CapsuleLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void CapsuleLabel::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void CapsuleLabel::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
}

void CapsuleLabel::setHelp(const QString &help)
{
    setToolTip(help);
    setAccessibleName(help);
}

QSize CapsuleLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text)));
    const int height = static_cast<int>(std::ceil(PanelFonts::lineHeight(m_font)));
    // With the default padding, an advance of 20.3 and a line height of 14.2 round up to 21 and
    // 15, giving 33 by 19.
    return {width + m_padding.left() + m_padding.right(), height + m_padding.top() + m_padding.bottom()};
}

void CapsuleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PanelPainting::capsule(painter, rect(), m_fill);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    const QRectF box = QRectF(rect()).marginsRemoved(m_padding.toMarginsF());
    const qreal x = box.x() + (box.width() - metrics.horizontalAdvance(m_text)) / 2.0;
    const qreal y =
        box.y() + (box.height() - PanelFonts::lineHeight(m_font)) / 2.0 + PanelFonts::baseline(m_font);
    painter.drawText(QPointF(x, y), m_text);
}

void CapsuleLabel::mousePressEvent(QMouseEvent *event)
{
    // An accepted press makes this widget the mouse grabber, so the matching release arrives here;
    // QWidget's own handler would pass the press to the parent.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void CapsuleLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
