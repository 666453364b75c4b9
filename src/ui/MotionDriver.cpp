#include "MotionDriver.h"

MotionDriver *MotionDriver::instance()
{
    static MotionDriver *driver = new MotionDriver;
    return driver;
}

MotionDriver::MotionDriver()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MotionDriver::tick);
    m_clock.start();
}

double MotionDriver::now() const
{
    const qint64 ms = m_manual ? m_manualMs : m_offsetMs + m_clock.elapsed();
    return static_cast<double>(ms) / 1000.0;
}

qsizetype MotionDriver::indexOf(const QObject *owner) const
{
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        if (m_steps.at(i).owner == owner)
            return i;
    }
    return -1;
}

void MotionDriver::add(QObject *owner, Step step)
{
    const bool wasRunning = isRunning();
    const qsizetype index = indexOf(owner);
    if (index >= 0) {
        m_steps[index].step = std::move(step);
        m_steps[index].serial = ++m_nextSerial;
        return;
    }
    Entry entry;
    entry.owner = owner;
    entry.step = std::move(step);
    entry.serial = ++m_nextSerial;
    entry.ownerGone = connect(owner, &QObject::destroyed, this, [this, owner] { remove(owner); });
    m_steps.append(std::move(entry));
    updateTimer();
    if (!wasRunning)
        Q_EMIT runningChanged();
}

void MotionDriver::remove(QObject *owner)
{
    const qsizetype index = indexOf(owner);
    if (index < 0)
        return;
    disconnect(m_steps.at(index).ownerGone);
    m_steps.removeAt(index);
    updateTimer();
    if (!isRunning())
        Q_EMIT runningChanged();
}

bool MotionDriver::isRunning(const QObject *owner) const
{
    return indexOf(owner) >= 0;
}

void MotionDriver::tick()
{
    tickAt(now());
}

void MotionDriver::tickAt(double seconds)
{
    if (m_ticking)
        return;
    m_ticking = true;
    // A step may start or stop other animations, so the list is walked by owner rather than by position.
    const QList<QObject *> owners = [this] {
        QList<QObject *> list;
        list.reserve(m_steps.size());
        for (const Entry &entry : std::as_const(m_steps))
            list.append(entry.owner);
        return list;
    }();
    for (QObject *owner : owners) {
        const qsizetype index = indexOf(owner);
        if (index < 0)
            continue;
        // A copy: the step may replace or remove itself while it runs.
        const Step step = m_steps.at(index).step;
        const quint64 serial = m_steps.at(index).serial;
        if (!step(seconds)) {
            const qsizetype now = indexOf(owner);
            if (now >= 0 && m_steps.at(now).serial == serial)
                remove(owner);
        }
    }
    m_ticking = false;
}

void MotionDriver::updateTimer()
{
    const bool wanted = !m_manual && isRunning();
    if (wanted && !m_timer.isActive())
        m_timer.start();
    else if (!wanted && m_timer.isActive())
        m_timer.stop();
}

void MotionDriver::setManualClock(bool manual)
{
    if (manual == m_manual)
        return;
    // Time goes on from where the other clock stood, so running animations neither jump nor stall.
    if (manual)
        m_manualMs = m_offsetMs + m_clock.elapsed();
    else
        m_offsetMs = m_manualMs - m_clock.elapsed();
    m_manual = manual;
    updateTimer();
}

void MotionDriver::advance(int milliseconds)
{
    if (!m_manual)
        return;
    // In frame-sized steps, as the timer would.
    while (milliseconds > 0) {
        const int step = std::min(milliseconds, frameIntervalMs);
        m_manualMs += step;
        milliseconds -= step;
        tick();
    }
}

void MotionDriver::finishAll()
{
    // An hour on, every motion of the panel has long settled; the clock itself does not move.
    for (int round = 0; isRunning() && round < 100; ++round)
        tickAt(now() + 3600.0);
}
