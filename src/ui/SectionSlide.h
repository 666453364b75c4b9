#pragma once

#include "PanelMotion.h"

#include <QObject>
#include <QPoint>

class AnimatedValue;
class QWidget;

// Lets a widget that a layout places travel to its new place instead of jumping there. slideFromHere()
// remembers where the widget is drawn now; when the layout next moves it, the widget is drawn from the
// remembered place and moves to where the layout put it. The layout stays in charge: a later move by the
// layout while the widget travels only changes where it ends.
class SectionSlide : public QObject
{
    Q_OBJECT

public:
    explicit SectionSlide(QWidget *widget);

    void slideFromHere(const PanelMotion &motion);
    // The layout has placed the change: when it left the widget where it was, nothing slides, and a later
    // move by the layout is not taken for this change.
    void layoutPlaced();
    bool isSliding() const;
    // Where the layout put the widget; the widget is there once it has stopped.
    QPoint layoutPosition() const { return m_layoutPosition; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_widget = nullptr;
    AnimatedValue *m_dx = nullptr;
    AnimatedValue *m_dy = nullptr;
    QPoint m_layoutPosition;
    QPoint m_from;
    bool m_pending = false;
    bool m_placing = false;
    PanelMotion m_motion;
};
