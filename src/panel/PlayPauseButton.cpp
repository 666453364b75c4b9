/*
 * Paints the round play/pause button by hand and limits clicks to its disc. The setters store what
 * to draw and ask for a repaint only on a change; paintEvent reads the stored values.
 */
#include "PlayPauseButton.h"

#include "PanelTheme.h"
#include "SymbolIcons.h"

#include <QLinearGradient>
#include <QPainter>

PlayPauseButton::PlayPauseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(30, 30);
    // A click must not take the keyboard focus from where it is.
    setFocusPolicy(Qt::NoFocus);
}

void PlayPauseButton::setSymbol(const QString &systemName)
{
    if (systemName == m_symbol)
        return;
    m_symbol = systemName;
    update();
}

void PlayPauseButton::setOrange(bool orange)
{
    if (orange == m_orange)
        return;
    m_orange = orange;
    update();
}

void PlayPauseButton::setHelp(const QString &help)
{
    // The button has no text of its own, so the help also names it for assistive tools.
    setToolTip(help);
    setAccessibleName(help);
}

void PlayPauseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_orange ? PanelTheme::orange() : PanelTheme::accent();
    // The standard gradient of a colour: a little lighter at the top, a little darker at the bottom.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, base.lighter(112));
    gradient.setColorAt(1.0, base.darker(108));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    if (isDown())
        painter.setOpacity(0.85);
    painter.drawEllipse(rect());
    SymbolIcons::paint(painter, rect(), m_symbol, Qt::white, 12, SymbolIcons::Weight::bold);
}

bool PlayPauseButton::hitButton(const QPoint &pos) const
{
    // QRectF gives the true centre (15, 15), where QRect would round to 14. At (2, 2) the sum is
    // 169 + 169 = 338, above 225, so the corner does not react.
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= 15.0 * 15.0;
}
