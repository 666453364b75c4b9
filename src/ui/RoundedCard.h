#pragma once

#include <QColor>
#include <QWidget>

class AnimatedValue;

// The panel's rounded surface: a fill, an optional outline and an optional hover fill that fades in with the
// hover ease-out. The whole rectangle counts for the pointer, also where nothing is drawn. Children are laid
// out by the layout the owner installs.
class RoundedCard : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedCard(QWidget *parent = nullptr);

    void setCornerRadius(qreal radius);
    void setFill(const QColor &fill);
    void setStroke(const QColor &stroke, qreal width = 1.0);
    // An invalid colour turns the hover fill off.
    void setHoverFill(const QColor &fill);

    QColor fill() const { return m_fill; }
    QColor stroke() const { return m_stroke; }
    qreal cornerRadius() const { return m_radius; }
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    qreal m_radius = 10.0;
    QColor m_fill;
    QColor m_stroke;
    qreal m_strokeWidth = 1.0;
    QColor m_hoverFill;
    bool m_hovered = false;
    AnimatedValue *m_hover = nullptr;
};
