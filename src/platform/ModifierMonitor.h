#pragma once

#include <QObject>

// Reports the keyboard's modifier state whenever it changes, also while another program has the focus.
class ModifierMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False when the window system gives no global modifier state (the monitor then stays silent).
    virtual bool isAvailable() const = 0;

Q_SIGNALS:
    // Every change of the modifier state, also when the modifiers asked about stay the same.
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
};
