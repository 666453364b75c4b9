#include "FocusedWheelFilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

void FocusedWheelFilter::installOnControlsIn(QWidget *page)
{
    auto *filter = new FocusedWheelFilter(page);
    QList<QWidget *> controls;
    for (QAbstractSpinBox *spinBox : page->findChildren<QAbstractSpinBox *>())
        controls.append(spinBox);
    for (QComboBox *comboBox : page->findChildren<QComboBox *>())
        controls.append(comboBox);
    for (QWidget *control : std::as_const(controls)) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(filter);
    }
}

bool FocusedWheelFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control->hasFocus())
        return false;
    // Consumed here but not accepted: the application hands an ignored wheel event on to the parents, and
    // so to the scroll area.
    event->ignore();
    return true;
}
