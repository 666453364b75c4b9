#pragma once

#include <QObject>

class QWidget;

// Value controls (spin boxes, combo boxes) on a scrolling page take the mouse wheel only while they have the
// keyboard focus. Otherwise a wheel turn meant to scroll the page changes, and saves, whatever setting
// happens to pass under the pointer; the turn goes to the page instead.
class FocusedWheelFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Filters every spin box and combo box inside `page` (as it stands now), with a filter `page` owns. The
    // controls are focused by a click or the Tab key, no longer by the wheel.
    static void installOnControlsIn(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
