/*
 * Draws a button as bare text in its own font and colour, leaving click handling and the text
 * itself to QAbstractButton. The size hint comes from the same font that paintEvent() draws with,
 * so a font change also renews the geometry.
 */
#include "TextButton.h"

#include "PanelFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

TextButton::TextButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_font(font())
{
    // The text is shown as it is: no "&" mnemonic.
    QAbstractButton::setText(text);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setTextFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TextButton::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void TextButton::setHelp(const QString &help)
{
    setToolTip(help);
    // Set as the description, not the name, so the help does not replace the button's text for
    // assistive tools.
    setAccessibleDescription(help);
}

QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 1,
            static_cast<int>(std::ceil(PanelFonts::lineHeight(m_font)))};
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    QColor color = m_color;
    // Pressing scales the colour's own alpha, so 0.5 becomes 0.3; m_color itself stays unchanged.
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.6f);
    painter.setPen(color);
    const qreal y = (height() - PanelFonts::lineHeight(m_font)) / 2.0 + PanelFonts::baseline(m_font);
    painter.drawText(QPointF(0, y), text());
}
