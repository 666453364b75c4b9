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

    // Limited to 0...1 when drawn; moves with `motion`, unless the change is under a pixel of the track: a
    // long countdown's second moves the bar a fraction of a pixel, and animating that would redraw the bar
    // sixty times a second to show nothing.
    void setFraction(qreal fraction, const PanelMotion &motion);
    void setTint(const QColor &tint);

    qreal fraction() const;
    // The fraction drawn now, on its way to fraction().
    qreal shownFraction() const;
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override { return {200, 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AnimatedValue *m_fraction = nullptr;
    QColor m_tint;
};
