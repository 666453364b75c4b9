/*
 * Condenses the store's state into one value holding the symbol, tint, texts and tooltip of the
 * tray item. StatusItemAppearance::of reads the store once and takes one of two paths: without the
 * timer it shows the ghost mark, the NOW title or a bare pin, and with it the remaining time. The
 * label and its width guide are derived later from the stored title, without going back to the
 * store.
 */
#include "StatusItemAppearance.h"

#include "FocusStore.h"
#include "PomodoroCountdown.h"
#include "ShownText.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

StatusItemAppearance::Tint tintOf(const FocusStore &store)
{
    using Tint = StatusItemAppearance::Tint;
    // Tested before the urgency, so a break stays orange even in its last minute, where work turns
    // pink.
    if (store.countdown().timerPhase() == PomodoroPhase::shortBreak)
        return Tint::orange;
    switch (store.countdown().timerUrgency()) {
    case TimerUrgency::normal:
        // Green needs a running countdown; an idle or paused one gets the neutral label tint. The
        // urgent tints below do not check for running.
        return store.countdown().isTimerRunning() ? Tint::green : Tint::label;
    case TimerUrgency::lastFiveMinutes:
        return Tint::orange;
    case TimerUrgency::lastMinute:
        return Tint::pink;
    }
    return Tint::label;
}

QString toolTipOf(const FocusStore &store)
{
    QStringList lines{u"Kestrane"_s};
    if (const auto task = store.taskList().activeTask()) {
        // The tooltip travels to the tray over the bus and is laid out there: a line's worth of the title.
        bool cut = false;
        const QString title = ShownText::forLines(task->title, 1, &cut);
        lines.append(u"NOW: "_s + title + (cut ? u"…"_s : QString()));
    }
    // While the countdown runs, this line changes with the remaining time, so the tooltip is sent
    // again far more often than the icon.
    if (store.countdown().isTimerRunning()) {
        const QString phase =
            store.countdown().timerPhase() == PomodoroPhase::shortBreak ? u"休憩"_s : u"作業"_s;
        lines.append(phase + u": "_s + store.countdown().remainingText());
    }
    if (store.settings().isGhostMode())
        lines.append(u"ゴーストモード中 — クリックで復帰"_s);
    lines.append(u"今日の完了: "_s + QString::number(store.taskList().completedTodayCount()));
    return lines.join(u'\n');
}

QString urgencyName(TimerUrgency urgency)
{
    switch (urgency) {
    case TimerUrgency::normal:
        return u"normal"_s;
    case TimerUrgency::lastFiveMinutes:
        return u"lastFiveMinutes"_s;
    case TimerUrgency::lastMinute:
        return u"lastMinute"_s;
    }
    return u"normal"_s;
}

} // namespace

StatusItemAppearance StatusItemAppearance::of(const FocusStore &store)
{
    StatusItemAppearance appearance;
    appearance.showsTimer = store.countdown().shouldShowMenubarTimer();
    appearance.tint = tintOf(store);
    appearance.urgency = store.countdown().timerUrgency();
    appearance.toolTip = toolTipOf(store);

    // Ghost mode wins over the NOW title, and both give way to a shown timer. A NOW title leaves
    // compactText empty, so the icon is a full-size pin and the words go to the label.
    if (!appearance.showsTimer) {
        appearance.symbol = Symbol::pinCircleFill;
        if (store.settings().isGhostMode()) {
            appearance.title = u" 👻"_s;
            appearance.titleStyle = TitleStyle::plain;
            appearance.compactText = u"👻"_s;
        } else if (const QString now = store.countdown().statusBarNowTitle(); !now.isEmpty()) {
            appearance.title = u' ' + now;
            appearance.titleStyle = TitleStyle::nowTitle;
        }
        return appearance;
    }

    // The pause sign needs a begun phase: stopped at 1500 of 1500 seconds the time stands bare, at
    // 1499 it gets "⏸".
    const QString remaining = store.countdown().remainingText();
    QString text = remaining;
    if (store.countdown().timerPhase() == PomodoroPhase::shortBreak)
        text = u"☕️"_s + remaining;
    else if (!store.countdown().isTimerRunning() &&
             store.countdown().remainingSeconds() < store.countdown().phaseDurationSeconds())
        text = u"⏸"_s + remaining;
    // In a work phase the urgency replaces the pause sign: a paused countdown near its end shows no "⏸".
    if (appearance.urgency == TimerUrgency::lastMinute)
        text = u"⚡"_s + remaining;
    else if (appearance.urgency == TimerUrgency::lastFiveMinutes)
        text = remaining;

    appearance.symbol = Symbol::pinFill;
    appearance.title = u' ' + text;
    appearance.titleStyle = TitleStyle::timer;
    // Whole minutes rounded down, then seconds: 125 gives "2", 60 gives "1" and 59 gives "59". The
    // leading digit also makes StatusIcon draw the text in the tint rather than as a mark with its
    // own colours.
    const int seconds = store.countdown().remainingSeconds();
    appearance.compactText = QString::number(seconds >= 60 ? seconds / 60 : seconds);
    return appearance;
}

QString StatusItemAppearance::logLine() const
{
    return u"menubar timer="_s + (showsTimer ? u"true"_s : u"false"_s) + u" text="_s + title +
           u" urgency="_s + urgencyName(urgency);
}

QString StatusItemAppearance::label() const
{
    // Drops the single space that of() puts before a title; an empty title stays empty.
    return title.startsWith(u' ') ? title.mid(1) : title;
}

QString StatusItemAppearance::labelGuide() const
{
    // Without the timer the guide is the label itself, so no extra width is asked for.
    if (!showsTimer)
        return label();
    // The coffee mark is the widest prefix the countdown takes, and every digit is as wide as a zero.
    QString digits = label();
    // At most one prefix is removed. A label of "⏸24:59" becomes "24:59", then "00:00", and the
    // guide is "☕️00:00".
    for (const QString &prefix : {u"☕️"_s, u"⏸"_s, u"⚡"_s}) {
        if (digits.startsWith(prefix)) {
            digits = digits.mid(prefix.size());
            break;
        }
    }
    // Other characters stay, so the guide keeps its value while the number of digits does,
    // whatever the prefix.
    for (QChar &c : digits) {
        if (c.isDigit())
            c = u'0';
    }
    return u"☕️"_s + digits;
}
