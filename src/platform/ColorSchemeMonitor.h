#pragma once

#include <QObject>

// The light or dark appearance the desktop asks applications for, as far as it says. The status icon's shades
// lean towards it, but it does not tell the colour of the bar they sit on.
class ColorSchemeMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Scheme scheme READ scheme NOTIFY schemeChanged)

public:
    // `unknown` when the desktop states no preference or cannot be asked.
    enum class Scheme { unknown, light, dark };
    Q_ENUM(Scheme)

    using QObject::QObject;

    virtual Scheme scheme() const = 0;

Q_SIGNALS:
    void schemeChanged();
};
