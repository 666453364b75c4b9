#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

// The one clock of every running animation in the process. Each animation registers a step for as long as it
// runs; the driver calls every step once a frame with the time of that frame and drops a step that reports
// it has finished. Its timer runs only while a step is registered, so a still interface costs no wake-ups.
//
// Tests can put the driver on a manual clock and advance it in exact steps, to check a motion at a given
// moment or to draw a frame in the middle of one.
class MotionDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    // Called with the seconds since the driver's clock started; returns false once the animation is done.
    using Step = std::function<bool(double seconds)>;

    static MotionDriver *instance();

    // Registers `step` under `owner`, replacing a step `owner` already has; the step is dropped when it
    // reports it is done, when the owner goes, or by remove().
    void add(QObject *owner, Step step);
    void remove(QObject *owner);
    bool isRunning(const QObject *owner) const;

    // The time of the frame being drawn, in seconds: the moment an animation started now counts from.
    double now() const;
    bool isRunning() const { return !m_steps.isEmpty(); }
    int runningCount() const { return static_cast<int>(m_steps.size()); }

    // Frames come every interval while something runs.
    static constexpr int frameIntervalMs = 16;

    // With a manual clock time moves only through advance(), and no timer runs.
    void setManualClock(bool manual);
    bool isManualClock() const { return m_manual; }
    void advance(int milliseconds);
    // Runs every animation to its end at once.
    void finishAll();

Q_SIGNALS:
    void runningChanged();

private:
    MotionDriver();
    struct Entry
    {
        QObject *owner = nullptr;
        Step step;
        // Tells a step from the one that replaced it while it ran.
        quint64 serial = 0;
        QMetaObject::Connection ownerGone;
    };
    void tick();
    void tickAt(double seconds);
    void updateTimer();
    qsizetype indexOf(const QObject *owner) const;

    QList<Entry> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_manual = false;
    qint64 m_manualMs = 0;
    qint64 m_offsetMs = 0;
    bool m_ticking = false;
    quint64 m_nextSerial = 0;
};
