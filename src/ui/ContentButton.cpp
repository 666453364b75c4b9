#include "ContentButton.h"

#include <QChildEvent>
#include <QLayout>

ContentButton::ContentButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QSize ContentButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

QSize ContentButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

void ContentButton::paintEvent(QPaintEvent *) {}

void ContentButton::childEvent(QChildEvent *event)
{
    // Polished children are fully built widgets; every part is polished before it is first shown.
    if (event->polished() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}
