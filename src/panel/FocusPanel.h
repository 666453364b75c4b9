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
    explicit FocusPanel(const QRect &contentRect);

    // Hosts the root view centred between the side margins. The panel takes ownership.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_content; }

    // Chosen before the window is first shown; the window's visual is fixed once it exists.
    void setUsesCompositing(bool compositing);
    bool usesCompositing() const { return m_compositing; }

    // The rectangle the rounded content occupies, in the panel's coordinates.
    QRect contentRect() const;

    static constexpr qreal contentCornerRadius = 18.0;

    // The window edges a press at `position` resizes from: the side margins beside the content and the
    // bottom rows of those margins. None over the content, which only the drag strip moves.
    Qt::Edges resizeEdgesAt(const QPoint &position) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updateMask();

    QWidget *m_content = nullptr;
    bool m_compositing = true;
};
