#pragma once

#include "SymbolIcons.h"

#include <QAbstractButton>

class AnimatedValue;

// A plain button (no bezel) that shows one symbol centred in a fixed box; the whole box takes clicks unless
// the hit area is limited to the symbol's circle. Its help text is both the tooltip and the accessible name.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SymbolButton(QWidget *parent = nullptr);

    void setSymbol(const QString &systemName);
    void setSymbolSize(qreal pointSize, SymbolIcons::Weight weight = SymbolIcons::Weight::regular);
    void setTint(const QColor &tint);
    void setBoxSize(const QSize &size);
    void setHelp(const QString &help);
    // Degrees clockwise; changes animate with the motion of the change that caused them.
    void setRotation(qreal degrees);
    void setHitCircle(bool circle) { m_hitCircle = circle; }
    // Drawn behind the symbol while the pointer is over the enabled button; invalid for none.
    void setHoverFill(const QColor &fill, qreal radius);
    void setDisabledOpacity(qreal opacity);
    // The whole button drawn at this opacity (a fade-in control); clicks are the owner's business.
    void setContentOpacity(qreal opacity);

    QString symbol() const { return m_symbol; }
    QColor tint() const { return m_tint; }
    QString help() const { return m_help; }
    qreal rotation() const;
    qreal contentOpacity() const { return m_contentOpacity; }
    bool isHovering() const { return m_hovering; }
    // The opacity the button is drawn at now: the disabled dimming times the content opacity.
    qreal effectiveOpacity() const;

    QSize sizeHint() const override { return m_box; }
    QSize minimumSizeHint() const override { return m_box; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_symbol;
    qreal m_pointSize = 12.0;
    SymbolIcons::Weight m_weight = SymbolIcons::Weight::regular;
    QColor m_tint;
    QSize m_box = QSize(18, 18);
    QString m_help;
    AnimatedValue *m_rotation = nullptr;
    bool m_hitCircle = false;
    QColor m_hoverFill;
    qreal m_hoverRadius = 6.0;
    qreal m_disabledOpacity = 1.0;
    qreal m_contentOpacity = 1.0;
    bool m_hovering = false;
};
