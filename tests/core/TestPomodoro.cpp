/*
 * Checks a countdown that alternates work and break phases, posts notifications, plays sounds and
 * supplies the texts and flags for a menu bar. The countdown reads the current task from a real
 * task list, while notifier and sound player are fakes that record what they are given. Tests set
 * lengths, phase and remaining seconds through the setters, advance the time second by second and
 * then compare the records and getters. The order of the setters matters, because starting a phase
 * can refill it.
 */
#include "DataRows.h"
#include "FakeNotifier.h"
#include "FakeSoundPlayer.h"
#include "FixedClock.h"
#include "PomodoroCountdown.h"
#include "SaveBatching.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

// Makes both enums known to Qt's meta-type system, so that they can be column types in the data
// tables. The macro belongs at global scope, ahead of its first use.
Q_DECLARE_METATYPE(PomodoroPhase)
Q_DECLARE_METATYPE(TimerUrgency)

// The countdown is driven by calling tick() directly: no test waits for a clock.
class TestPomodoro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void phasesEndToEnd();
    void phaseEndTexts_data();
    void phaseEndTexts();
    void sprintNudges_data();
    void sprintNudges();
    void nudgeFiresOncePerPhase();
    void resetAndManualPhases();
    void lengthSetters_data();
    void lengthSetters();
    void urgencyAndMenubarTimer_data();
    void urgencyAndMenubarTimer();
    void remainingText_data();
    void remainingText();
    void statusBarNowTitle_data();
    void statusBarNowTitle();

private:
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            countdown->tick();
    }
    // Puts title, body and identifier of each post on one line, so that a failed comparison shows
    // the whole text.
    QStringList postLines() const
    {
        QStringList lines;
        for (const FakeNotifier::Post &post : notifier.posts)
            lines.append(post.title + u" | "_s + post.body + u" | "_s + post.identifier);
        return lines;
    }
    // Looks at the real QTimer, which could disagree with isTimerRunning(). It is found by object
    // name, and findChild() returns null when nothing has that name, so renaming the timer has to
    // be followed here.
    bool timerActive() const { return countdown->findChild<QTimer *>(u"pomodoroTimer"_s)->isActive(); }

    // Members are destroyed in reverse order, so the countdown goes before the task list, and both
    // before the clock, the batching and the fakes they were given.
    std::unique_ptr<TestEnvironment> environment;
    FakeSoundPlayer sound;
    FakeNotifier notifier;
    // The countdown on its own, with the task list it reads the NOW task from: no store around it. The
    // status line is the last text the countdown flashed.
    FixedClock clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};
    SaveBatching batching;
    std::unique_ptr<TaskListState> tasks;
    std::unique_ptr<PomodoroCountdown> countdown;
    QString status;
};

void TestPomodoro::init()
{
    environment = std::make_unique<TestEnvironment>();
    // The fakes live as long as the test object, so records of the previous test or data row have
    // to be removed here.
    sound.played.clear();
    notifier.posts.clear();
    tasks = std::make_unique<TaskListState>(clock, batching);
    countdown = std::make_unique<PomodoroCountdown>(*tasks, notifier, sound);
    status.clear();
    // The connection ends with the countdown that sends the signal, so making one for each new
    // countdown does not pile them up.
    connect(countdown.get(), &StorePart::statusFlashed, this, [this](const QString &text) { status = text; });
}

void TestPomodoro::cleanup()
{
    // The countdown was constructed with the task list and must not outlive it. The environment
    // goes last, when nothing that might use it is left.
    countdown.reset();
    tasks.reset();
    environment.reset();
}

void TestPomodoro::phasesEndToEnd()
{
    countdown->setWorkDurationMinutes(1);
    countdown->setBreakDurationMinutes(1);
    tasks->addTask(u"資料を仕上げる"_s);
    // Nothing has been started yet; shortening the work length has already pulled the full phase
    // down to the new 60 seconds.
    QCOMPARE(countdown->remainingSeconds(), 60);

    countdown->startPomodoro();
    QVERIFY(countdown->isTimerRunning());
    QVERIFY(timerActive());
    // 60 ticks take 60 down to 0, and only the 61st ends the phase.
    tick(60);
    // 00:00 is shown for one whole second before the phase ends.
    QCOMPARE(countdown->remainingText(), u"00:00"_s);
    QCOMPARE(countdown->timerPhase(), PomodoroPhase::work);
    QVERIFY(sound.played.isEmpty());

    tick(1);
    QCOMPARE(sound.played, QStringList{u"Glass"_s});
    QCOMPARE(
        postLines(),
        QStringList{u"🍅 作業完了 | 「資料を仕上げる」— 1分休憩に入ります | kestrane.pomodoro.work-done"_s});
    QCOMPARE(status, u"🍅 作業完了 → 1分休憩"_s);
    QCOMPARE(countdown->timerPhase(), PomodoroPhase::shortBreak);
    QCOMPARE(countdown->remainingText(), u"01:00"_s);
    // The break starts running by itself, unlike the work phase that follows it.
    QVERIFY(countdown->isTimerRunning());
    QVERIFY(timerActive());

    // Again 60 seconds plus the tick that ends the phase.
    tick(61);
    QCOMPARE(sound.played, (QStringList{u"Glass"_s, u"Glass"_s}));
    QCOMPARE(postLines().last(),
             u"☕️ 休憩終了 | 次の一手: 資料を仕上げる | kestrane.pomodoro.break-done"_s);
    QCOMPARE(status, u"休憩完了！次のポモドーロをどうぞ"_s);
    QCOMPARE(countdown->timerPhase(), PomodoroPhase::work);
    QCOMPARE(countdown->remainingSeconds(), 60);
    QVERIFY(!countdown->isTimerRunning());
    QVERIFY(!timerActive());

    // The next work phase waits for the user.
    tick(5);
    // Ticks are ignored while the countdown is stopped; otherwise this would be 55.
    QCOMPARE(countdown->remainingSeconds(), 60);
    QCOMPARE(notifier.posts.size(), 2);
}

void TestPomodoro::phaseEndTexts_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("workBody");
    QTest::addColumn<QString>("breakBody");

    addDataRow("open NOW task", u"請求書"_s, false, u"「請求書」— 2分休憩に入ります"_s,
               u"次の一手: 請求書"_s);
    addDataRow("no tasks", QString(), false, u"「フォーカス」— 2分休憩に入ります"_s,
               u"次のフォーカスを始めましょう"_s);
    // A done task is no candidate for NOW, so the texts are those of an empty list.
    addDataRow("only a done task", u"請求書"_s, true, u"「フォーカス」— 2分休憩に入ります"_s,
               u"次のフォーカスを始めましょう"_s);
}

void TestPomodoro::phaseEndTexts()
{
    QFETCH(QString, task);
    QFETCH(bool, done);
    QFETCH(QString, workBody);
    QFETCH(QString, breakBody);
    if (!task.isEmpty())
        tasks->addTask(task);
    if (done)
        tasks->toggleDone(tasks->tasks().first().id);
    countdown->setWorkDurationMinutes(1);
    countdown->setBreakDurationMinutes(2);
    countdown->startPomodoro();
    // Each phase takes one tick more than its seconds: 1 minute of work is 61 and a 2-minute break
    // 121. Work of one minute gives no nudge, so the two posts are exactly the two phase ends.
    tick(61 + 121);
    QCOMPARE(notifier.posts.size(), 2);
    QCOMPARE(notifier.posts.at(0).body, workBody);
    QCOMPARE(notifier.posts.at(1).body, breakBody);
}

void TestPomodoro::sprintNudges_data()
{
    QTest::addColumn<int>("workMinutes");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("task");
    // Every post, status text and sound up to the last second of the phase.
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<QStringList>("statuses");

    // The number at the end of the identifier is the remaining seconds at which the nudge fires.
    const QString five = u"🍅 あと5分 | 「請求書」— 仕上げるなら今。 | kestrane.sprint.300"_s;
    const QString fiveWithoutTask = u"🍅 あと5分 | 残り5分。NOW だけ見よう。 | kestrane.sprint.300"_s;
    // The last-minute text does not name the task, so it is the same with and without one.
    const QString one =
        u"🍅 あと1分 | クローズできるところまで。できなくてもOK、区切ろう。 | kestrane.sprint.60"_s;
    const QString fiveStatus = u"あと5分 — 「請求書」— 仕上げるなら今。"_s;
    const QString oneStatus = u"あと1分 — クローズできるところまで。できなくてもOK、区切ろう。"_s;

    addDataRow("25 minutes", 25, true, u"請求書"_s, QStringList{five, one},
               QStringList{fiveStatus, oneStatus});
    addDataRow("25 minutes, no NOW task", 25, true, QString(), QStringList{fiveWithoutTask, one},
               QStringList{u"あと5分 — 残り5分。NOW だけ見よう。"_s, oneStatus});
    addDataRow("6 minutes", 6, true, u"請求書"_s, QStringList{five, one}, QStringList{fiveStatus, oneStatus});
    addDataRow("5 minutes: 300 is not below 300", 5, true, u"請求書"_s, QStringList{one},
               QStringList{oneStatus});
    // This phase begins at 120, already below 300, so the five-minute nudge is not made up for and
    // only the one at 60 fires.
    addDataRow("2 minutes", 2, true, u"請求書"_s, QStringList{one}, QStringList{oneStatus});
    // As with 5 minutes and 300: a phase that begins at 60 does not come down to it from above.
    addDataRow("1 minute: none", 1, true, u"請求書"_s, QStringList(), QStringList());
    addDataRow("switched off", 25, false, u"請求書"_s, QStringList(), QStringList());
}

void TestPomodoro::sprintNudges()
{
    QFETCH(int, workMinutes);
    QFETCH(bool, enabled);
    QFETCH(QString, task);
    QFETCH(QStringList, posts);
    QFETCH(QStringList, statuses);
    if (!task.isEmpty())
        tasks->addTask(task);
    countdown->setWorkDurationMinutes(workMinutes);
    countdown->setSprintNudgesEnabled(enabled);
    // The status member keeps only the latest text, so a second connection collects them all.
    QStringList seen;
    connect(countdown.get(), &StorePart::statusFlashed, this,
            [&](const QString &text) { seen.append(text); });

    countdown->startPomodoro();
    // This stops at 00:00, one tick before the phase ends, so the post and the sound of the phase
    // end stay out of the lists.
    tick(workMinutes * 60);
    QCOMPARE(postLines(), posts);
    QCOMPARE(seen, statuses);
    // Each nudge plays one "Tink", where a phase end plays "Glass".
    QCOMPARE(sound.played, QStringList(posts.size(), u"Tink"_s));
}

void TestPomodoro::nudgeFiresOncePerPhase()
{
    countdown->startPomodoro();
    // The default work phase has 1500 seconds, so 1200 ticks land exactly on 300.
    tick(1200);
    QCOMPARE(notifier.posts.size(), 1);

    // Paused right at the nudge and resumed; then the same second again, set from outside.
    countdown->pauseTimer();
    countdown->startPomodoro();
    countdown->pauseTimer();
    // Two ticks from 302 reach 300 a second time within the same phase. Neither pausing nor
    // setting the seconds may make the countdown forget that it has nudged.
    countdown->setRemainingSeconds(302);
    countdown->startPomodoro();
    tick(2);
    QCOMPARE(countdown->remainingSeconds(), 300);
    QCOMPARE(notifier.posts.size(), 1);

    // A break never nudges, however long it is.
    countdown->setBreakDurationMinutes(30);
    countdown->startBreakSession();
    // startBreakSession() leaves the countdown stopped, and startPomodoro() then runs whatever
    // phase is set, here the break.
    countdown->startPomodoro();
    // 1800 ticks pass 300 and 60 and stop at 0, one short of the post for the end of the break.
    tick(30 * 60);
    QCOMPARE(notifier.posts.size(), 1);

    // A reset begins a new phase, which may nudge again.
    countdown->resetPomodoro();
    countdown->startPomodoro();
    tick(1200);
    QCOMPARE(notifier.posts.size(), 2);
    QCOMPARE(notifier.posts.last().identifier, u"kestrane.sprint.300"_s);
}

void TestPomodoro::resetAndManualPhases()
{
    countdown->startPomodoro();
    tick(10);
    // Choosing a phase by hand stops a running countdown and fills the new phase to its full
    // length, by default 300 seconds for a break.
    countdown->startBreakSession();
    QCOMPARE(countdown->timerPhase(), PomodoroPhase::shortBreak);
    QCOMPARE(countdown->remainingSeconds(), 300);
    QVERIFY(!countdown->isTimerRunning());
    QVERIFY(!timerActive());
    QCOMPARE(status, u"休憩タイマーをセットしました"_s);

    countdown->startPomodoro();
    tick(10);
    countdown->skipBreakToWork();
    QCOMPARE(countdown->timerPhase(), PomodoroPhase::work);
    QCOMPARE(countdown->remainingSeconds(), 1500);
    QVERIFY(!countdown->isTimerRunning());
    QCOMPARE(status, u"作業セッションに戻しました"_s);

    // Skipping during a work phase restarts it from full, stopped.
    countdown->startPomodoro();
    tick(10);
    countdown->skipBreakToWork();
    QCOMPARE(countdown->remainingSeconds(), 1500);
    QVERIFY(!countdown->isTimerRunning());

    // Cleared so that the empty text further down shows that a reset, unlike the two manual phase
    // changes, flashes nothing.
    status.clear();
    countdown->startPomodoro();
    tick(10);
    countdown->resetPomodoro();
    QCOMPARE(countdown->timerPhase(), PomodoroPhase::work);
    QCOMPARE(countdown->remainingSeconds(), 1500);
    QVERIFY(!countdown->isTimerRunning());
    QCOMPARE(status, QString());

    // Pausing keeps the time; starting an expired phase refills it.
    countdown->startPomodoro();
    tick(3);
    countdown->pauseTimer();
    tick(3);
    // Three ticks count and the three after the pause do not: 1500 - 3 = 1497.
    QCOMPARE(countdown->remainingSeconds(), 1497);
    countdown->setRemainingSeconds(0);
    countdown->startPomodoro();
    QCOMPARE(countdown->remainingSeconds(), 1500);
    // Resetting, skipping and refilling are silent; sounds belong to nudges and phase ends.
    QVERIFY(sound.played.isEmpty());
}

void TestPomodoro::lengthSetters_data()
{
    QTest::addColumn<bool>("setsBreak");
    QTest::addColumn<PomodoroPhase>("phase");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("remainingAfter");

    const auto work = PomodoroPhase::work;
    const auto rest = PomodoroPhase::shortBreak;
    // The rule behind the rows: when the countdown is stopped and the length belongs to the
    // current phase, the remaining time becomes the smaller of itself and the new length. 20
    // minutes are 1200, so 1500 and 1300 drop to 1200 while 1000 stays. A longer setting does not
    // add time.
    addDataRow("shorter, stopped full", false, work, false, 1500, 20, 20, 1200);
    addDataRow("longer, stopped full", false, work, false, 1500, 30, 30, 1500);
    addDataRow("shorter, running", false, work, true, 1500, 20, 20, 1500);
    addDataRow("shorter, paused with more left", false, work, false, 1300, 20, 20, 1200);
    addDataRow("shorter, paused with less left", false, work, false, 1000, 20, 20, 1000);
    // Values out of range are clamped instead of refused, to 1 to 90 minutes for work and 1 to 30
    // for a break. The remaining time follows the clamped value, here 1 minute and so 60.
    addDataRow("0 becomes 1", false, work, false, 1500, 0, 1, 60);
    addDataRow("-5 becomes 1", false, work, false, 1500, -5, 1, 60);
    addDataRow("120 becomes 90", false, work, false, 1500, 120, 90, 1500);
    addDataRow("work length in a break", false, rest, false, 300, 1, 1, 300);
    addDataRow("break shorter, stopped full", true, rest, false, 300, 3, 3, 180);
    addDataRow("break length in work", true, work, false, 1500, 1, 1, 1500);
    addDataRow("break 45 becomes 30", true, rest, false, 300, 45, 30, 300);
    addDataRow("break 0 becomes 1", true, rest, false, 300, 0, 1, 60);
}

void TestPomodoro::lengthSetters()
{
    QFETCH(bool, setsBreak);
    QFETCH(PomodoroPhase, phase);
    QFETCH(bool, running);
    QFETCH(int, remaining);
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(int, remainingAfter);
    // The phase has to be chosen first, because startBreakSession() refills the remaining time and
    // would overwrite the value set next.
    if (phase == PomodoroPhase::shortBreak)
        countdown->startBreakSession();
    countdown->setRemainingSeconds(remaining);
    if (running)
        countdown->startPomodoro();

    if (setsBreak)
        countdown->setBreakDurationMinutes(value);
    else
        countdown->setWorkDurationMinutes(value);
    QCOMPARE(setsBreak ? countdown->breakDurationMinutes() : countdown->workDurationMinutes(), stored);
    QCOMPARE(countdown->remainingSeconds(), remainingAfter);
    // Changing a length neither starts nor stops the countdown.
    QCOMPARE(countdown->isTimerRunning(), running);
}

void TestPomodoro::urgencyAndMenubarTimer_data()
{
    QTest::addColumn<PomodoroPhase>("phase");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<TimerUrgency>("urgency");
    QTest::addColumn<bool>("shownAlways");
    QTest::addColumn<bool>("shownWhileRunning");

    const auto work = PomodoroPhase::work;
    const auto rest = PomodoroPhase::shortBreak;
    // An untouched work phase is neither urgent nor shown, even if its full length is 300 or 60
    // seconds. Running at 300 or paused at 200 does count as urgent.
    addDataRow("fresh work phase", work, 25, false, 1500, TimerUrgency::normal, false, false);
    addDataRow("fresh 5-minute phase", work, 5, false, 300, TimerUrgency::normal, false, false);
    addDataRow("fresh 1-minute phase", work, 1, false, 60, TimerUrgency::normal, false, false);
    addDataRow("running at full", work, 25, true, 1500, TimerUrgency::normal, true, true);
    addDataRow("running at 301", work, 25, true, 301, TimerUrgency::normal, true, true);
    // The limits are inclusive: 301 is still normal, 300 begins the last five minutes and 60 the
    // last minute.
    addDataRow("running at 300", work, 25, true, 300, TimerUrgency::lastFiveMinutes, true, true);
    addDataRow("running at 61", work, 25, true, 61, TimerUrgency::lastFiveMinutes, true, true);
    addDataRow("running at 60", work, 25, true, 60, TimerUrgency::lastMinute, true, true);
    addDataRow("running at 0", work, 25, true, 0, TimerUrgency::lastMinute, true, true);
    addDataRow("paused at 200", work, 25, false, 200, TimerUrgency::lastFiveMinutes, true, false);
    addDataRow("paused at 1000", work, 25, false, 1000, TimerUrgency::normal, true, false);
    // A break is shown even when full and stopped, and its urgency stays normal down to the end.
    addDataRow("fresh break", rest, 5, false, 300, TimerUrgency::normal, true, false);
    addDataRow("break at 30", rest, 5, true, 30, TimerUrgency::normal, true, true);
}

void TestPomodoro::urgencyAndMenubarTimer()
{
    QFETCH(PomodoroPhase, phase);
    QFETCH(int, minutes);
    QFETCH(bool, running);
    QFETCH(int, remaining);
    QFETCH(TimerUrgency, urgency);
    QFETCH(bool, shownAlways);
    QFETCH(bool, shownWhileRunning);
    if (phase == PomodoroPhase::shortBreak) {
        // The length is set before the phase begins, so that the break is filled to the length
        // given in the row.
        countdown->setBreakDurationMinutes(minutes);
        countdown->startBreakSession();
    } else {
        countdown->setWorkDurationMinutes(minutes);
    }
    // Starting comes before setting the seconds, because startPomodoro() refills an expired phase:
    // in the row with 0 left the other order would give 1500.
    if (running)
        countdown->startPomodoro();
    countdown->setRemainingSeconds(remaining);

    QCOMPARE(countdown->timerUrgency(), urgency);
    // Read before the setting is touched, so these values also rest on the timer being shown by
    // default. With the setting off, only a running countdown is shown.
    QCOMPARE(countdown->shouldShowMenubarTimer(), shownAlways);
    countdown->setAlwaysShowMenubarTimer(false);
    QCOMPARE(countdown->shouldShowMenubarTimer(), shownWhileRunning);
}

void TestPomodoro::remainingText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    addDataRow("1500", 1500, u"25:00"_s);
    // Minutes run on past 59, as there is no hours field.
    addDataRow("5400", 5400, u"90:00"_s);
    addDataRow("61", 61, u"01:01"_s);
    addDataRow("60", 60, u"01:00"_s);
    addDataRow("59", 59, u"00:59"_s);
    addDataRow("0", 0, u"00:00"_s);
}

void TestPomodoro::remainingText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    countdown->setRemainingSeconds(seconds);
    QCOMPARE(countdown->remainingText(), text);
}

void TestPomodoro::statusBarNowTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    // Four emoji joined to one visible character, 11 UTF-16 code units in all. The flag below is a
    // pair of regional indicators and takes 4.
    const QString family = u"👨‍👩‍👧‍👦"_s;
    const QString flag = u"🇯🇵"_s;
    const auto kana = [](int count) {
        return QString(count, u'あ');
    };
    addDataRow("no NOW task", QString(), QString());
    addDataRow("17 characters", QString(17, u'a'), QString(17, u'a'));
    addDataRow("18 graphemes with an emoji sequence", family + kana(17), family + kana(17));
    // Up to 18 graphemes are shown whole; a longer title is cut to 16 and gets an ellipsis. Here 1
    // + 18 = 19, so the family and 15 kana remain.
    addDataRow("19 graphemes with an emoji sequence", family + kana(18), family + kana(15) + u"…"_s);
    addDataRow("emoji sequence cut after it", kana(15) + family + kana(3), kana(15) + family + u"…"_s);
    // A flag right behind an emoji is where Qt's own finder splits the flag in two.
    addDataRow("18 graphemes with a flag", u"🍅"_s + flag + kana(16), u"🍅"_s + flag + kana(16));
    // 14 kana, the tomato and the first flag make 16, so the cut falls between two flags. Regional
    // indicators pair up from the left, and a wrong start would tear them apart.
    addDataRow("19 graphemes, cut between flags", kana(14) + u"🍅"_s + flag + flag + kana(2),
               kana(14) + u"🍅"_s + flag + u"…"_s);
    // The accent joins the last "e", so these 19 code units are 18 graphemes and stay whole.
    addDataRow("combining marks", QString(18, u'e') + u"\u0301"_s, QString(18, u'e') + u"\u0301"_s);
    // Only the beginning of a title is looked at; characters longer than that beginning still count whole.
    addDataRow("a megabyte title", kana(1 << 20), kana(16) + u"…"_s);
    // One "e" with 100 combining accents: 101 code units that count as a single grapheme.
    const QString marked = u"e"_s + QString(100, QChar(0x0301));
    addDataRow("18 graphemes, one of 101 code units", marked + kana(17), marked + kana(17));
    addDataRow("19 graphemes, one of 101 code units", kana(15) + marked + kana(3),
               kana(15) + marked + u"…"_s);
    QString families;
    for (int i = 0; i < 19; ++i)
        families += family;
    // The cut is given in code units: 16 families of 11 each are 176.
    addDataRow("19 emoji sequences", families, families.left(16 * family.size()) + u"…"_s);
    QString flags;
    for (int i = 0; i < 17; ++i)
        flags += flag;
    addDataRow("18 graphemes, flags across the beginning", u"🍅"_s + flags, u"🍅"_s + flags);
    // The tomato and 18 flags are 19 graphemes, so the tomato and 15 flags are kept, which is 15 *
    // 4 = 60 code units of the flag string.
    addDataRow("19 graphemes, flags across the beginning", u"🍅"_s + flags + flag,
               u"🍅"_s + flags.left(15 * flag.size()) + u"…"_s);
}

void TestPomodoro::statusBarNowTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    // An empty title stands for having no task at all, in which case the shown text is empty as
    // well.
    if (!title.isEmpty())
        tasks->addTask(title);
    QCOMPARE(countdown->statusBarNowTitle(), shown);
}

QTEST_GUILESS_MAIN(TestPomodoro)
#include "TestPomodoro.moc"
