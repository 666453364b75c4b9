/*
 * Displays one tinted symbol in a fixed box, with setters that store the look and schedule the
 * repaint that draws it.
 */
#include "SymbolLabel.h"

#include <QPainter>

SymbolLabel::SymbolLabel(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(m_box);
}

void SymbolLabel::setSymbol(const QString &systemName)
{
    if (systemName == m_symbol)
        return;
    m_symbol = systemName;
    update();
}

void SymbolLabel::setSymbolSize(qreal pointSize, SymbolIcons::Weight weight)
{
    m_pointSize = pointSize;
    m_weight = weight;
    update();
}

void SymbolLabel::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void SymbolLabel::setBoxSize(const QSize &size)
{
    // sizeHint() reports m_box, so it is stored along with the fixed size to keep the two equal.
    m_box = size;
    setFixedSize(size);
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SymbolIcons::paint(painter, rect(), m_symbol, m_tint, m_pointSize, m_weight);
}
