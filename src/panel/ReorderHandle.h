#pragma once

#include <QPointF>
#include <QWidget>

// The grip of a top-level row: a drag that starts once the pointer has moved 2 pixels, reported in the
// coordinates of the panel's root view. Present and draggable also while drawn transparent.
class ReorderHandle : public QWidget
{
    Q_OBJECT

public:
    ReorderHandle(QWidget *coordinateSpace, QWidget *parent);

    static constexpr QSize boxSize{14, 22};

    void setShown(bool shown);
    void setDragging(bool dragging);
    bool isShown() const { return m_shown; }
    bool isGestureActive() const { return m_active; }

    QSize sizeHint() const override { return boxSize; }

Q_SIGNALS:
    // Every movement of an active drag: the pointer's location and its translation since the press.
    void moved(QPointF location, QSizeF translation);
    void released(QPointF location);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF locationOf(const QPointF &global) const;

    QWidget *m_space = nullptr;
    bool m_shown = false;
    bool m_dragging = false;
    bool m_pressed = false;
    bool m_active = false;
    QPointF m_pressGlobal;
};
