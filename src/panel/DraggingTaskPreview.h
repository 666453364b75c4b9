#pragma once

#include "TaskItem.h"

#include <QMargins>
#include <QRectF>
#include <QWidget>

class AnimatedValue;

// The floating copy of a dragged TODO row that follows the pointer: grip, circle, title and the move mark on
// a raised, slightly enlarged card. It never takes the pointer, so drops and hovering reach what is below.
class DraggingTaskPreview : public QWidget
{
    Q_OBJECT

public:
    // Room around the card for its shadow, which falls 6 pixels down.
    static constexpr QMargins shadowRoom{14, 10, 14, 20};

    explicit DraggingTaskPreview(QWidget *parent = nullptr);

    void setTask(const TaskItem &task);
    const TaskItem &task() const { return m_task; }
    // Places the card over `frame` (in the parent's coordinates): exactly as wide, and at least as high.
    void setCardFrame(const QRectF &frame);
    QRectF cardFrame() const;
    // Fades in, or fades out and hides.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // The card's height for a width: its content's, the title on at most two lines.
    int cardHeightForWidth(int width) const;
    // The title as drawn at a card width.
    QStringList titleLines(int cardWidth) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal titleWidth(int cardWidth) const;

    TaskItem m_task;
    QRectF m_frame;
    bool m_shown = false;
    AnimatedValue *m_fade = nullptr;
};
