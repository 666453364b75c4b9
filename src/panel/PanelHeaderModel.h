#pragma once

#include "PomodoroPhase.h"
#include "TimerUrgency.h"

#include <QColor>
#include <QList>
#include <QString>

// What the header shows, worked out from plain values so every case can be checked without widgets.
struct PanelHeaderModel
{
    struct Countdown
    {
        PomodoroPhase phase = PomodoroPhase::work;
        bool isRunning = false;
        int remainingSeconds = 0;
        int phaseDurationSeconds = 0;
        TimerUrgency urgency = TimerUrgency::normal;
        int workMinutes = 25;
        int breakMinutes = 5;
    };

    struct Toggles
    {
        bool isFocusGuardEnabled = false;
        bool isHardPinned = false;
        bool isTodoListHidden = false;
        bool isQuadrantBoardVisible = false;
        int deferredCount = 0;
        bool canUndo = false;
        bool canRedo = false;
        bool isSortingTasks = false;
    };

    enum class TimerColor {
        primary,
        orange,
        pink,
    };

    // One button of the icon strip, in strip order.
    struct StripButton
    {
        QString systemName;
        QColor tint;
        QString help;
        bool isDisabled = false;
    };

    QString phaseMark;
    TimerColor timerColor = TimerColor::primary;
    QString subtitle;
    QString playHelp;
    QString playSymbol;
    // The play circle is orange during a break, else in the accent colour.
    bool isPlayOrange = false;
    bool showsSkip = false;
    bool showsReset = false;
    bool showsProgress = false;
    // 1 - remaining / max(duration, 1), not yet limited to 0...1.
    double progress = 0.0;

    static PanelHeaderModel make(const Countdown &countdown);
    static QList<StripButton> iconStrip(const Toggles &toggles);
    // "今日 N", shown only for N of 1 or more.
    static QString todayBadgeText(int completedTodayCount);
};
