#pragma once

#include <QWidget>

// The floating panel window: frameless, a tool window that stays above ordinary windows, moved only by its
// drag strip. With a compositing manager it is translucent, so only its rounded content shows and the
// content's material lets the desktop through; without one it fills the content's rounded shape opaquely
// and masks the window to that shape.
class FocusPanel : public QWidget
{
    Q_OBJECT

public:
    // `contentRect` is the window's own rectangle: the panel's frame without its transparent sides.
    explicit FocusPanel(const QRect &contentRect);

    // Hosts the root view, which fills the window. The panel takes ownership.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_content; }

    // Chosen before the window is first shown; the window's visual is fixed once it exists.
    void setUsesCompositing(bool compositing);
    bool usesCompositing() const { return m_compositing; }

    // The rectangle the rounded content occupies, in the panel's coordinates.
    QRect contentRect() const;

    static constexpr qreal contentCornerRadius = 18.0;

    // The window edges a press at `position` (in the panel's coordinates) resizes from: a thin band along the
    // left, right and bottom edges, diagonal near the bottom corners. The top is left to the drag strip.
    Qt::Edges resizeEdgesAt(const QPoint &position) const;

    static constexpr int resizeBand = 6;
    static constexpr int resizeCornerGrip = 16;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();
    bool handleResizeBand(QWidget *receiver, QMouseEvent *event);
    void showResizeCursor(QWidget *receiver, Qt::Edges edges);

    QWidget *m_content = nullptr;
    bool m_compositing = true;
    bool m_resizeCursorShown = false;
};
