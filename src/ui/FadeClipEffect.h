#pragma once

#include <QGraphicsEffect>
#include <QPainterPath>

// Draws a widget at an opacity and, when a path is set, only inside that path (in the widget's own
// coordinates). A section that slides in under its container's rounded corners fades in with it and keeps
// to the container's shape. Meant to be installed only while the section moves: a still widget draws
// faster without an effect.
class FadeClipEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit FadeClipEffect(QObject *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    void setClipPath(const QPainterPath &path);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_opacity = 1.0;
    QPainterPath m_clip;
};
