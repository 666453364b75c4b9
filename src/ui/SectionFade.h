#pragma once

#include <QObject>
#include <QPointer>

class AnimatedValue;
class FadeClipEffect;
class QLabel;
class QWidget;
struct PanelMotion;

// A section appearing or going with a fade. fadeIn() draws a widget that has just been shown from clear to
// opaque; fadeOut() leaves a picture of a widget about to be hidden at its place and fades that, so the
// widget itself can leave the layout at once. Either ends by removing everything it added.
class SectionFade : public QObject
{
    Q_OBJECT

public:
    static void fadeIn(QWidget *widget, const PanelMotion &motion);
    static void fadeOut(QWidget *widget, const PanelMotion &motion);

private:
    SectionFade(QWidget *target, bool in, const PanelMotion &motion);
    void apply();

    QPointer<QWidget> m_target;
    FadeClipEffect *m_effect = nullptr;
    AnimatedValue *m_opacity = nullptr;
};
