/*
 * Lays out and draws text one character at a time, giving digits a shared cell width and other
 * characters their own advance. sizeHint() and paintEvent() both build on digitWidth() and must
 * use the same cell rule, or the drawn text would no longer match the reserved width.
 */
#include "TabularLabel.h"

#include "PanelFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

TabularLabel::TabularLabel(QWidget *parent)
    : QWidget(parent)
    , m_font(font())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabularLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Going from 10:00 to 09:59 keeps the width, as the digits share one cell size, so no new
    // layout is requested.
    const bool sameShape = text.size() == m_text.size();
    m_text = text;
    if (!sameShape)
        updateGeometry();
    update();
}

void TabularLabel::setTextFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TabularLabel::setTextColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

qreal TabularLabel::digitWidth() const
{
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

QSize TabularLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    const qreal digit = digitWidth();
    qreal width = 0;
    for (QChar c : m_text)
        width += c.isDigit() ? digit : metrics.horizontalAdvance(c);
    // Rounded up plus one spare pixel: a width of 30.2 becomes 32.
    return {static_cast<int>(std::ceil(width)) + 1,
            static_cast<int>(std::ceil(PanelFonts::lineHeight(m_font)))};
}

void TabularLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    const qreal digit = digitWidth();
    // Centres the line vertically, then steps down to the baseline, which is where drawText()
    // places a point.
    const qreal baseline = (height() - PanelFonts::lineHeight(m_font)) / 2.0 + PanelFonts::baseline(m_font);
    qreal x = 0;
    for (QChar c : m_text) {
        const qreal advance = metrics.horizontalAdvance(c);
        const qreal cell = c.isDigit() ? digit : advance;
        // Centres a narrow digit in its cell: an advance of 6 in a cell of 8 shifts by 1. Other
        // characters do not shift.
        painter.drawText(QPointF(x + (cell - advance) / 2.0, baseline), QString(c));
        x += cell;
    }
}
