/*
 * Turns timer and toggle values into the texts, symbols, colours and flags the header draws, and
 * keeps no state between calls. make covers the countdown and derives its fields from the phase,
 * the running flag, the urgency and whether any time has been used. iconStrip describes the
 * buttons in a fixed order, which PanelHeader matches by index.
 */
#include "PanelHeaderModel.h"

#include "PanelTheme.h"

#include <algorithm>

using namespace Qt::StringLiterals;

PanelHeaderModel PanelHeaderModel::make(const Countdown &c)
{
    PanelHeaderModel model;
    const bool isBreak = c.phase == PomodoroPhase::shortBreak;
    // True once any time has been used: 1499 of 1500 seconds counts, 1500 of 1500 does not. It
    // stays true while the timer is paused, which is how a pause is told from a fresh phase.
    const bool started = c.remainingSeconds < c.phaseDurationSeconds;
    const QString work = QString::number(c.workMinutes);
    const QString rest = QString::number(c.breakMinutes);

    model.phaseMark = isBreak ? u"☕️"_s : u"🍅"_s;

    // The break is tested first, so its last minute stays orange. Running is not looked at here: a
    // work phase paused in its last minute stays pink.
    if (isBreak)
        model.timerColor = TimerColor::orange;
    else if (c.urgency == TimerUrgency::lastMinute)
        model.timerColor = TimerColor::pink;
    else if (c.urgency == TimerUrgency::lastFiveMinutes)
        model.timerColor = TimerColor::orange;

    if (isBreak) {
        if (c.isRunning)
            model.subtitle = u"休憩中（" + rest + u"分）";
        else if (started)
            model.subtitle = u"休憩 一時停止"_s;
        else
            model.subtitle = u"休憩 " + rest + u"分 — 再生で開始";
    } else if (c.urgency == TimerUrgency::lastMinute && c.isRunning) {
        // Unlike the colour, the urgency texts need a running timer. Paused at 40 of 1500 seconds,
        // the chain falls through to the paused text.
        model.subtitle = u"あと1分 — 区切れるところまで"_s;
    } else if (c.urgency == TimerUrgency::lastFiveMinutes && c.isRunning) {
        model.subtitle = u"あと5分 — NOWだけ見よう"_s;
    } else if (c.isRunning) {
        model.subtitle = u"ポモドーロ実行中（" + work + u"分）";
    } else if (started) {
        model.subtitle = u"一時停止中"_s;
    } else {
        model.subtitle = work + u"分作業 → " + rest + u"分休憩";
    }

    if (c.isRunning)
        model.playHelp = u"一時停止"_s;
    else if (isBreak)
        model.playHelp = u"休憩を再開（" + rest + u"分）";
    else
        model.playHelp = u"ポモドーロを開始（" + work + u"分）";

    model.playSymbol = c.isRunning ? u"pause.fill"_s : u"play.fill"_s;
    model.isPlayOrange = isBreak;
    model.showsSkip = isBreak;
    // A break offers the reset even before it has started, since the reset leads back to work.
    model.showsReset = started || isBreak;
    model.showsProgress = c.isRunning || started;
    // 300 seconds left of 1500 gives 0.8. The cast avoids integer division, and max keeps a
    // duration of 0 from dividing by zero.
    model.progress = 1.0 - static_cast<double>(c.remainingSeconds) / std::max(c.phaseDurationSeconds, 1);
    return model;
}

QList<PanelHeaderModel::StripButton> PanelHeaderModel::iconStrip(const Toggles &t)
{
    const QColor secondary = PanelTheme::secondary();
    // The order is a contract with PanelHeader. Only undo, redo and sort can be disabled, sort
    // while a sort is under way.
    return {
        {t.isFocusGuardEnabled ? u"shield.fill"_s : u"shield"_s,
         t.isFocusGuardEnabled ? PanelTheme::green() : secondary,
         t.isFocusGuardEnabled ? u"集中ガード: オン（対象アプリをブロック中）"_s
                               : u"集中ガードをオンにする"_s,
         false},
        {t.isHardPinned ? u"square.3.stack.3d.top.fill"_s : u"square.3.stack.3d"_s,
         t.isHardPinned ? PanelTheme::accent() : secondary,
         t.isHardPinned ? u"最前面固定: オン"_s : u"最前面固定: オフ"_s, false},
        {t.isTodoListHidden ? u"list.bullet"_s : u"rectangle.compress.vertical"_s, secondary,
         t.isTodoListHidden ? u"TODOリストを表示"_s : u"NOWだけ表示（ミニモード）"_s, false},
        {t.isQuadrantBoardVisible ? u"square.grid.2x2.fill"_s : u"square.grid.2x2"_s,
         t.isQuadrantBoardVisible ? PanelTheme::green() : secondary,
         t.isQuadrantBoardVisible ? u"あとでやるの4象限を閉じる"_s
                                  : u"あとでやるの4象限を表示（" + QString::number(t.deferredCount) + u"件）",
         false},
        {u"arrow.uturn.backward"_s, secondary, u"元に戻す（Ctrl+Z）"_s, !t.canUndo},
        {u"arrow.uturn.forward"_s, secondary, u"やり直す（Ctrl+Y）"_s, !t.canRedo},
        {t.isSortingTasks ? u"hourglass"_s : u"wand.and.stars"_s, secondary,
         u"AIで優先順に並べ替え（GOALが基準）"_s, t.isSortingTasks},
        {u"brain.head.profile"_s, secondary, u"AIチャットを開く"_s, false},
        {u"gearshape"_s, PanelTheme::withOpacity(secondary, 0.7), u"設定"_s, false},
    };
}

QString PanelHeaderModel::todayBadgeText(int completedTodayCount)
{
    return u"今日 " + QString::number(completedTodayCount);
}
