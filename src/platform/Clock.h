#pragma once

#include <QDateTime>
#include <QObject>

// The current time, behind an interface so that tests can fix it.
class Clock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;
};
