/*
 * Fades a widget by putting an opacity effect on it and driving that from an animated value. Each
 * fade is a child of the widget it fades, which owns it, so nobody keeps a pointer to it. When the
 * value settles, a fade-in takes its effect off the widget, while a fade-out deletes its picture.
 */
#include "SectionFade.h"

#include "AnimatedValue.h"
#include "FadeClipEffect.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>

void SectionFade::fadeIn(QWidget *widget, const PanelMotion &motion)
{
    if (!widget || motion.durationMs() <= 0)
        return;
    // Replaces a fade still running on the widget.
    for (SectionFade *running : widget->findChildren<SectionFade *>(Qt::FindDirectChildrenOnly))
        delete running;
    new SectionFade(widget, true, motion);
}

void SectionFade::fadeOut(QWidget *widget, const PanelMotion &motion)
{
    // Has to be called while the widget is still visible: once hidden, it gets no picture and
    // simply disappears.
    if (!widget || !widget->parentWidget() || !widget->isVisible() || motion.durationMs() <= 0)
        return;
    auto *picture = new QLabel(widget->parentWidget());
    // Clicks pass through the picture to whatever now lies beneath it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(widget->grab());
    picture->setGeometry(widget->geometry());
    picture->show();
    picture->raise();
    new SectionFade(picture, false, motion);
}

SectionFade::SectionFade(QWidget *target, bool in, const PanelMotion &motion)
    : QObject(target)
    , m_target(target)
    , m_effect(new FadeClipEffect(target))
    , m_opacity(new AnimatedValue(in ? 0.0 : 1.0, this))
{
    target->setGraphicsEffect(m_effect);
    connect(m_opacity, &AnimatedValue::valueChanged, this, &SectionFade::apply);
    connect(m_opacity, &AnimatedValue::settled, this, [this, in] {
        if (!m_target)
            return;
        if (in) {
            // Deletes the effect, and this fade with it: the widget draws directly again.
            QWidget *widget = m_target;
            deleteLater();
            widget->setGraphicsEffect(nullptr);
        } else {
            // The target here is the picture label; this fade is its child and goes with it.
            m_target->deleteLater();
        }
    });
    // Sets the starting opacity before the first step, so a widget fading in does not flash
    // opaque.
    apply();
    m_opacity->animateTo(in ? 1.0 : 0.0, motion);
}

void SectionFade::apply()
{
    m_effect->setOpacity(std::clamp(m_opacity->value(), 0.0, 1.0));
}
