#pragma once

#include <QColor>
#include <QWidget>

class AnimatedValue;
struct PanelMotion;

// A thin linear bar of total 1: a rounded track with the fraction filled in the tint.
class PanelProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit PanelProgressBar(QWidget *parent = nullptr);

    // Limited to 0...1 when drawn; moves with `motion`.
    void setFraction(qreal fraction, const PanelMotion &motion);
    void setTint(const QColor &tint);

    qreal fraction() const;
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override { return {200, 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AnimatedValue *m_fraction = nullptr;
    QColor m_tint;
};
