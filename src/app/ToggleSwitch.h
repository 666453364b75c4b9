#pragma once

#include <QAbstractButton>

// A labelled on/off switch drawn as a pill, the label on the left and the knob on the right. The whole row
// takes clicks, and the label is also the button's text for accessibility.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QRect trackRect() const;
};
