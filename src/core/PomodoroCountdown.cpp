#include "PomodoroCountdown.h"

#include "DebugLog.h"
#include "Notifier.h"
#include "SoundPlayer.h"
#include "TaskListState.h"

#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTickIntervalMs = 1000;
constexpr int kStatusTitleCutAt = 19;
constexpr int kStatusTitleKept = 16;

bool isRegionalIndicatorAt(QStringView text, qsizetype index)
{
    if (index + 1 >= text.size() || !text.at(index).isHighSurrogate() || !text.at(index + 1).isLowSurrogate())
        return false;
    const char32_t code = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

// The user-perceived characters of `text`. Qt's finder pairs the regional indicators of a flag wrongly
// when the flag follows an emoji, so within every run of them the boundaries are set here: one after each
// pair, none inside a pair.
QList<QStringView> graphemeClusters(QStringView text)
{
    QList<bool> boundary(text.size() + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        boundary[at] = true;
    for (qsizetype i = 0; i < text.size();) {
        if (!isRegionalIndicatorAt(text, i)) {
            ++i;
            continue;
        }
        int inRun = 0;
        for (; isRegionalIndicatorAt(text, i); i += 2) {
            if (inRun > 0)
                boundary[i] = inRun % 2 == 0;
            ++inRun;
        }
    }
    QList<QStringView> clusters;
    qsizetype start = 0;
    for (qsizetype at = 1; at <= text.size(); ++at) {
        if (boundary.at(at)) {
            clusters.append(text.sliced(start, at - start));
            start = at;
        }
    }
    return clusters;
}

// The first `limit` user-perceived characters of `text`, or all of them when it has fewer. Only the
// beginning is looked at, so a title of a megabyte costs what a line costs: a boundary depends on the
// characters before it and the one after it only, so those found in a window at the start are those of the
// whole text, except at the window's end, where the last character of the window may be cut. The window
// grows until it holds enough characters that end before it, or the whole text.
QList<QStringView> leadingGraphemeClusters(const QString &text, qsizetype limit)
{
    for (qsizetype window = 64;; window *= 4) {
        if (window >= text.size()) {
            const QList<QStringView> clusters = graphemeClusters(text);
            return clusters.first(std::min(limit, clusters.size()));
        }
        if (text.at(window - 1).isHighSurrogate())
            ++window;
        QList<QStringView> clusters = graphemeClusters(QStringView(text).first(window));
        clusters.removeLast();
        if (clusters.size() >= limit)
            return clusters.first(limit);
    }
}

QString seconds(int value)
{
    return QString::number(value) + u"s"_s;
}

} // namespace

PomodoroCountdown::PomodoroCountdown(const TaskListState &tasks, Notifier &notifier, SoundPlayer &sound,
                                     QObject *parent)
    : StorePart(parent)
    , m_tasks(tasks)
    , m_notifier(notifier)
    , m_sound(sound)
{}

void PomodoroCountdown::setRemainingSeconds(int seconds)
{
    assign(m_remainingSeconds, seconds, &PomodoroCountdown::remainingSecondsChanged, false);
}

void PomodoroCountdown::setIsTimerRunning(bool running)
{
    assign(m_isTimerRunning, running, &PomodoroCountdown::isTimerRunningChanged, false);
}

void PomodoroCountdown::setTimerPhase(PomodoroPhase phase)
{
    // Not part of the document, but a phase change writes it like every saved setting.
    assign(m_timerPhase, phase, &PomodoroCountdown::timerPhaseChanged, true);
}

void PomodoroCountdown::setWorkDurationMinutes(int minutes)
{
    assignLength(m_workDurationMinutes, SavedSettings::workDurationMinutes.bounded(minutes),
                 PomodoroPhase::work, &PomodoroCountdown::workDurationMinutesChanged);
}

void PomodoroCountdown::setBreakDurationMinutes(int minutes)
{
    assignLength(m_breakDurationMinutes, SavedSettings::breakDurationMinutes.bounded(minutes),
                 PomodoroPhase::shortBreak, &PomodoroCountdown::breakDurationMinutesChanged);
}

void PomodoroCountdown::assignLength(int &field, int minutes, PomodoroPhase phase,
                                     void (PomodoroCountdown::*notify)())
{
    assign(field, minutes, notify, true);
    // A stopped countdown of this phase follows a shorter length; a longer one leaves it.
    const int seconds = minutes * 60;
    if (!m_isTimerRunning && m_timerPhase == phase && m_remainingSeconds >= seconds)
        setRemainingSeconds(seconds);
}

void PomodoroCountdown::setSprintNudgesEnabled(bool enabled)
{
    assign(m_sprintNudgesEnabled, enabled, &PomodoroCountdown::sprintNudgesEnabledChanged, true);
}

void PomodoroCountdown::setAlwaysShowMenubarTimer(bool enabled)
{
    assign(m_alwaysShowMenubarTimer, enabled, &PomodoroCountdown::alwaysShowMenubarTimerChanged, true);
}

int PomodoroCountdown::phaseDurationSeconds() const
{
    return (m_timerPhase == PomodoroPhase::shortBreak ? m_breakDurationMinutes : m_workDurationMinutes) * 60;
}

QString PomodoroCountdown::remainingText() const
{
    return u"%1:%2"_s.arg(m_remainingSeconds / 60, 2, 10, QChar(u'0'))
        .arg(m_remainingSeconds % 60, 2, 10, QChar(u'0'));
}

TimerUrgency PomodoroCountdown::timerUrgency() const
{
    if (m_timerPhase == PomodoroPhase::shortBreak)
        return TimerUrgency::normal;
    if (!m_isTimerRunning && m_remainingSeconds >= phaseDurationSeconds())
        return TimerUrgency::normal;
    if (m_remainingSeconds <= 60)
        return TimerUrgency::lastMinute;
    if (m_remainingSeconds <= 300)
        return TimerUrgency::lastFiveMinutes;
    return TimerUrgency::normal;
}

QString PomodoroCountdown::statusBarNowTitle() const
{
    const std::optional<TaskItem> task = m_tasks.activeTask();
    if (!task)
        return QString();
    const QList<QStringView> clusters = leadingGraphemeClusters(task->title, kStatusTitleCutAt);
    if (clusters.size() < kStatusTitleCutAt)
        return task->title;
    const QStringView last = clusters.at(kStatusTitleKept - 1);
    return QStringView(task->title).first(last.data() - task->title.constData() + last.size()) + u"…"_s;
}

bool PomodoroCountdown::shouldShowMenubarTimer() const
{
    if (!m_alwaysShowMenubarTimer)
        return m_isTimerRunning;
    return m_isTimerRunning || m_remainingSeconds < phaseDurationSeconds() ||
           m_timerPhase == PomodoroPhase::shortBreak;
}

void PomodoroCountdown::startPomodoro()
{
    if (m_remainingSeconds <= 0) {
        setRemainingSeconds(phaseDurationSeconds());
        m_firedSprintMilestones.clear();
    }
    // A phase that has not begun yet may nudge again, also after a reset to the same length.
    if (m_remainingSeconds == phaseDurationSeconds())
        m_firedSprintMilestones.clear();
    setIsTimerRunning(true);
    installTimer();
    DebugLog::timer().info(u"start phase="_s + PomodoroPhases::rawValue(m_timerPhase) + u" remaining="_s +
                           seconds(m_remainingSeconds));
}

void PomodoroCountdown::installTimer()
{
    // One timer for the life of the store: it runs exactly while the countdown runs, and every start
    // restarts its one-second rhythm.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setObjectName(u"pomodoroTimer"_s);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(kTickIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &PomodoroCountdown::tick);
    }
    m_timer->start();
}

void PomodoroCountdown::pauseTimer()
{
    setIsTimerRunning(false);
    if (m_timer)
        m_timer->stop();
    if (DebugLog::isVerbose())
        DebugLog::timer().debug(u"paused remaining="_s + seconds(m_remainingSeconds));
}

void PomodoroCountdown::tick()
{
    if (!m_isTimerRunning)
        return;
    if (m_remainingSeconds >= 1) {
        setRemainingSeconds(m_remainingSeconds - 1);
        maybeFireSprintNudge();
        if (m_remainingSeconds % 30 == 0 && DebugLog::isVerbose())
            DebugLog::timer().debug(u"tick phase="_s + PomodoroPhases::rawValue(m_timerPhase) +
                                    u" remaining="_s + seconds(m_remainingSeconds));
        return;
    }
    handlePhaseComplete();
}

void PomodoroCountdown::maybeFireSprintNudge()
{
    if (!m_sprintNudgesEnabled || m_timerPhase != PomodoroPhase::work)
        return;
    for (const int milestone : {300, 60}) {
        // A nudge only for a phase strictly longer than the milestone: a five-minute phase starts at 300.
        if (m_remainingSeconds != milestone || milestone >= phaseDurationSeconds() ||
            m_firedSprintMilestones.contains(milestone))
            continue;
        m_firedSprintMilestones.insert(milestone);
        QString title;
        QString body;
        if (milestone == 300) {
            title = u"あと5分"_s;
            const std::optional<TaskItem> task = m_tasks.activeTask();
            body = task ? u"「"_s + task->title + u"」— 仕上げるなら今。"_s : u"残り5分。NOW だけ見よう。"_s;
        } else {
            title = u"あと1分"_s;
            body = u"クローズできるところまで。できなくてもOK、区切ろう。"_s;
        }
        Q_EMIT statusFlashed(title + u" — "_s + body);
        m_sound.play(u"Tink"_s);
        m_notifier.notify(u"🍅 "_s + title, body, u"kestrane.sprint."_s + QString::number(milestone));
        DebugLog::timer().info(u"sprint nudge at "_s + seconds(milestone));
    }
}

void PomodoroCountdown::handlePhaseComplete()
{
    const PomodoroPhase ended = m_timerPhase;
    pauseTimer();
    m_sound.play(u"Glass"_s);
    m_firedSprintMilestones.clear();

    const std::optional<TaskItem> task = m_tasks.activeTask();
    if (ended == PomodoroPhase::work) {
        const QString breakMinutes = QString::number(m_breakDurationMinutes);
        m_notifier.notify(u"🍅 作業完了"_s,
                          u"「"_s + (task ? task->title : u"フォーカス"_s) + u"」— "_s + breakMinutes +
                              u"分休憩に入ります"_s,
                          u"kestrane.pomodoro.work-done"_s);
        setTimerPhase(PomodoroPhase::shortBreak);
        setRemainingSeconds(m_breakDurationMinutes * 60);
        Q_EMIT statusFlashed(u"🍅 作業完了 → "_s + breakMinutes + u"分休憩"_s);
        DebugLog::timer().info(u"work complete → auto-start break "_s + seconds(m_breakDurationMinutes * 60));
        startPomodoro();
        return;
    }
    const QString body = m_tasks.openTaskCount() == 0
                             ? u"次のフォーカスを始めましょう"_s
                             : u"次の一手: "_s + (task ? task->title : u"タスクを選んでください"_s);
    m_notifier.notify(u"☕️ 休憩終了"_s, body, u"kestrane.pomodoro.break-done"_s);
    setTimerPhase(PomodoroPhase::work);
    setRemainingSeconds(m_workDurationMinutes * 60);
    Q_EMIT statusFlashed(u"休憩完了！次のポモドーロをどうぞ"_s);
    DebugLog::timer().info(u"break complete → ready for work"_s);
}

void PomodoroCountdown::setUpFullPhase(PomodoroPhase phase)
{
    pauseTimer();
    setTimerPhase(phase);
    setRemainingSeconds(phaseDurationSeconds());
    m_firedSprintMilestones.clear();
}

void PomodoroCountdown::resetPomodoro()
{
    setUpFullPhase(PomodoroPhase::work);
    DebugLog::timer().info(u"reset to work "_s + seconds(phaseDurationSeconds()));
}

void PomodoroCountdown::skipBreakToWork()
{
    setUpFullPhase(PomodoroPhase::work);
    Q_EMIT statusFlashed(u"作業セッションに戻しました"_s);
    DebugLog::timer().info(u"skipped break → work"_s);
}

void PomodoroCountdown::startBreakSession()
{
    setUpFullPhase(PomodoroPhase::shortBreak);
    Q_EMIT statusFlashed(u"休憩タイマーをセットしました"_s);
    DebugLog::timer().info(u"manual break "_s + seconds(phaseDurationSeconds()));
}
