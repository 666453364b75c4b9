#pragma once

#include "PomodoroPhase.h"
#include "SavedSettings.h"
#include "StorePart.h"
#include "TimerUrgency.h"

#include <QSet>
#include <QString>

class Notifier;
class QTimer;
class SoundPlayer;
class TaskListState;

// The pomodoro countdown: a work phase and a short break. A work phase that runs out starts the break by
// itself; a break that runs out leaves a full, stopped work phase for the user to start. Five minutes and
// one minute before the end of a work phase it gives a sprint nudge. Nothing of it is saved but the two
// lengths and the two switches; a phase change writes the document all the same.
class PomodoroCountdown : public StorePart
{
    Q_OBJECT

    Q_PROPERTY(
        int remainingSeconds READ remainingSeconds WRITE setRemainingSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning WRITE setIsTimerRunning NOTIFY isTimerRunningChanged)
    Q_PROPERTY(PomodoroPhase timerPhase READ timerPhase WRITE setTimerPhase NOTIFY timerPhaseChanged)
    Q_PROPERTY(int workDurationMinutes READ workDurationMinutes WRITE setWorkDurationMinutes NOTIFY
                   workDurationMinutesChanged)
    Q_PROPERTY(int breakDurationMinutes READ breakDurationMinutes WRITE setBreakDurationMinutes NOTIFY
                   breakDurationMinutesChanged)
    Q_PROPERTY(bool sprintNudgesEnabled READ sprintNudgesEnabled WRITE setSprintNudgesEnabled NOTIFY
                   sprintNudgesEnabledChanged)
    Q_PROPERTY(bool alwaysShowMenubarTimer READ alwaysShowMenubarTimer WRITE setAlwaysShowMenubarTimer NOTIFY
                   alwaysShowMenubarTimerChanged)

public:
    // The NOW task for the texts comes from `tasks`; phase ends and nudges sound and notify.
    PomodoroCountdown(const TaskListState &tasks, Notifier &notifier, SoundPlayer &sound,
                      QObject *parent = nullptr);

    int remainingSeconds() const { return m_remainingSeconds; }
    void setRemainingSeconds(int seconds);
    bool isTimerRunning() const { return m_isTimerRunning; }
    void setIsTimerRunning(bool running);
    PomodoroPhase timerPhase() const { return m_timerPhase; }
    void setTimerPhase(PomodoroPhase phase);
    // Held within its setting's range; a stopped work phase follows a shorter length.
    int workDurationMinutes() const { return m_workDurationMinutes; }
    void setWorkDurationMinutes(int minutes);
    // Held within its setting's range; a stopped break follows a shorter length.
    int breakDurationMinutes() const { return m_breakDurationMinutes; }
    void setBreakDurationMinutes(int minutes);
    bool sprintNudgesEnabled() const { return m_sprintNudgesEnabled; }
    void setSprintNudgesEnabled(bool enabled);
    bool alwaysShowMenubarTimer() const { return m_alwaysShowMenubarTimer; }
    void setAlwaysShowMenubarTimer(bool enabled);

    // The current phase's full length.
    int phaseDurationSeconds() const;
    // remainingSeconds as minutes and seconds, "25:00", "00:59", "90:00".
    QString remainingText() const;
    // Urgent only in a work phase that has begun; a paused one with little time left counts too.
    TimerUrgency timerUrgency() const;
    // The NOW task's title for the status item, cut to 16 characters and "…" from 19 characters on.
    QString statusBarNowTitle() const;
    // Whether the status item shows the countdown instead of the NOW title.
    bool shouldShowMenubarTimer() const;

    // Starts or resumes the current phase; an expired phase is refilled first.
    void startPomodoro();
    // Stops the countdown, keeping the phase and the time left.
    void pauseTimer();
    // Each of these stops the countdown and sets up a full, stopped phase.
    void resetPomodoro();
    void skipBreakToWork();
    void startBreakSession();
    // One firing of the one-second timer. Also the way to drive the countdown without waiting for a clock.
    void tick();

Q_SIGNALS:
    void remainingSecondsChanged();
    void isTimerRunningChanged();
    void timerPhaseChanged();
    void workDurationMinutesChanged();
    void breakDurationMinutesChanged();
    void sprintNudgesEnabledChanged();
    void alwaysShowMenubarTimerChanged();

private:
    // Sets a phase's length (in minutes, within its range) and lets a stopped, unbegun countdown of that
    // phase follow a shorter one.
    void assignLength(int &field, int minutes, PomodoroPhase phase, void (PomodoroCountdown::*notify)());
    void installTimer();
    void maybeFireSprintNudge();
    void handlePhaseComplete();
    // Stops the countdown and sets up a full, stopped `phase`.
    void setUpFullPhase(PomodoroPhase phase);

    const TaskListState &m_tasks;
    Notifier &m_notifier;
    SoundPlayer &m_sound;
    int m_remainingSeconds = SavedSettings::workDurationMinutes.defaultValue() * 60;
    bool m_isTimerRunning = false;
    PomodoroPhase m_timerPhase = PomodoroPhase::work;
    int m_workDurationMinutes = SavedSettings::workDurationMinutes.defaultValue();
    int m_breakDurationMinutes = SavedSettings::breakDurationMinutes.defaultValue();
    bool m_sprintNudgesEnabled = SavedSettings::sprintNudgesEnabled.defaultValue();
    bool m_alwaysShowMenubarTimer = SavedSettings::alwaysShowMenubarTimer.defaultValue();
    // Milestones (300, 60) already nudged in the current phase.
    QSet<int> m_firedSprintMilestones;
    // The one-second countdown timer, made at the first start; active exactly while the countdown runs.
    QTimer *m_timer = nullptr;
};
