#pragma once

#include "Clock.h"

// A clock that shows the time a test sets, until the test moves it.
class FixedClock : public Clock
{
    Q_OBJECT

public:
    explicit FixedClock(const QDateTime &now, QObject *parent = nullptr)
        : Clock(parent)
        , m_now(now)
    {}

    QDateTime now() const override { return m_now; }
    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};
