/*
 * Paints a tinted symbol as a button and tracks the pointer, the enabled state and an animated
 * rotation to decide how it looks. Setters store their value and schedule a repaint; paintEvent()
 * then reads all of that state at once. The rotation lives in an AnimatedValue, whose changes
 * trigger repaints by themselves. Clicks are tested separately in hitButton(), which ignores
 * opacity and rotation.
 */
#include "SymbolButton.h"

#include "AnimatedValue.h"
#include "PanelPainting.h"
#include "PanelTheme.h"

#include <QEvent>
#include <QPainter>

SymbolButton::SymbolButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(PanelTheme::secondary())
    , m_rotation(new AnimatedValue(0.0, this))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_box);
    // Repaints as the animation moves; qOverload picks the update() that takes no arguments.
    connect(m_rotation, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void SymbolButton::setSymbol(const QString &systemName)
{
    if (systemName == m_symbol)
        return;
    m_symbol = systemName;
    update();
}

void SymbolButton::setSymbolSize(qreal pointSize, SymbolIcons::Weight weight)
{
    m_pointSize = pointSize;
    m_weight = weight;
    update();
}

void SymbolButton::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void SymbolButton::setBoxSize(const QSize &size)
{
    m_box = size;
    setFixedSize(size);
    updateGeometry();
}

void SymbolButton::setHelp(const QString &help)
{
    if (help == m_help)
        return;
    m_help = help;
    setToolTip(help);
    setAccessibleName(help);
}

void SymbolButton::setRotation(qreal degrees)
{
    m_rotation->animateTo(degrees, PanelMotion::current());
}

qreal SymbolButton::rotation() const
{
    // The angle being animated to, not the one currently drawn; paintEvent() uses value() instead.
    return m_rotation->target();
}

void SymbolButton::setHoverFill(const QColor &fill, qreal radius)
{
    m_hoverFill = fill;
    m_hoverRadius = radius;
    update();
}

void SymbolButton::setDisabledOpacity(qreal opacity)
{
    m_disabledOpacity = opacity;
    update();
}

void SymbolButton::setContentOpacity(qreal opacity)
{
    if (opacity == m_contentOpacity)
        return;
    m_contentOpacity = opacity;
    update();
}

qreal SymbolButton::effectiveOpacity() const
{
    // The factors multiply: a disabled opacity of 0.4 and a content opacity of 0.5 draw at 0.2.
    return (isEnabled() ? 1.0 : m_disabledOpacity) * m_contentOpacity;
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    const qreal opacity = effectiveOpacity();
    if (opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    // Painted before the painter is rotated, so the background stays upright while the symbol
    // turns.
    if (m_hovering && isEnabled() && m_hoverFill.isValid())
        PanelPainting::roundedRect(painter, rect(), m_hoverRadius, m_hoverFill);
    const QRectF box = rect();
    const qreal degrees = m_rotation->value();
    if (degrees != 0.0) {
        // Moves the origin to the centre and back, as rotate() would otherwise swing the symbol
        // around the top-left corner.
        painter.translate(box.center());
        painter.rotate(degrees);
        painter.translate(-box.center());
    }
    SymbolIcons::paint(painter, box, m_symbol, m_tint, m_pointSize, m_weight);
}

bool SymbolButton::hitButton(const QPoint &pos) const
{
    if (!m_hitCircle)
        return rect().contains(pos);
    // The same circle as the disc of an enclosed symbol: 12 points give a box of 14.4, a diameter
    // of 12 and a radius of 6.
    const qreal radius = SymbolIcons::boxSize(m_pointSize) * 20.0 / 24.0 / 2.0;
    // QRectF gives the true centre, (9, 9) for an 18 by 18 box, where the integer QRect would give
    // (8, 8).
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void SymbolButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SymbolButton::changeEvent(QEvent *event)
{
    // Both the opacity and the hover fill depend on the enabled state.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
