#pragma once

#include <QPoint>
#include <QWidget>

// The grab bar at the top of the panel's content: the only place that moves the window. It hands the move
// to the window manager; where the platform cannot do that it follows the pointer itself.
class DragStrip : public QWidget
{
    Q_OBJECT

public:
    explicit DragStrip(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {320, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_followingPointer = false;
    QPoint m_grabOffset;
};
