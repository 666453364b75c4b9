/*
 * Exercises the panel's header, status line and task rows against a live store. Apart from
 * countdownModel, which feeds plain values to PanelHeaderModel::make, the tests build a
 * PanelFixture, put a view on its store, then change the store or press a button and read back
 * what the widgets show. Many of these views are never shown on screen, so visibility is read with
 * isHidden(), which reports a widget's own flag even while its window is closed. The fixture is
 * declared before the view, so the view is destroyed first and does not outlive the store it
 * points to.
 */
#include "AIAssistant.h"
#include "CapsuleLabel.h"
#include "Composer.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "HeaderIconButton.h"
#include "LineLimitedLabel.h"
#include "MotionDriver.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelHeader.h"
#include "PanelLineEdit.h"
#include "PanelMotion.h"
#include "PanelProgressBar.h"
#include "PanelTheme.h"
#include "PlayPauseButton.h"
#include "PomodoroCountdown.h"
#include "StatusLine.h"
#include "StoreSettings.h"
#include "TabularLabel.h"
#include "TaskFixture.h"
#include "TaskListArea.h"
#include "TaskListState.h"
#include "TextButton.h"

#include <QTest>

using namespace Qt::StringLiterals;

using TimerColor = PanelHeaderModel::TimerColor;

// Qt Test runs the private slots in the order declared here, and calls a slot ending in _data
// first to fill the table for its namesake. There are no fields: a slot that needs a store makes
// its own fixture, so what passes from one slot to the next is limited to process-wide settings
// such as the motion switch.
class TestPanelHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countdownModel_data();
    void countdownModel();
    void iconStrip_data();
    void iconStrip();
    void disabledHistoryButtons();
    void todayBadge();
    void countdownButtons();
    void progressMovesLinearlyWhileRunning_data();
    void progressMovesLinearlyWhileRunning();
    void sortButton();
    void deleteUndoOffer();
    void escapeHides();
    void rowsSurviveUnrelatedChanges();
};

// The first six columns are input for the model and the other seven are what it must return.
// Values are streamed by position, so a new column has to be added at the same place in every row.
void TestPanelHeader::countdownModel_data()
{
    QTest::addColumn<PomodoroPhase>("phase");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("duration");
    QTest::addColumn<TimerUrgency>("urgency");
    QTest::addColumn<int>("workMinutes");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("playHelp");
    QTest::addColumn<TimerColor>("color");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<double>("fraction");

    const auto work = PomodoroPhase::work;
    const auto rest = PomodoroPhase::shortBreak;
    const auto normal = TimerUrgency::normal;
    // Returns the row by reference so that the chained << operators fill the row Qt Test has
    // stored.
    auto row = [](const char *name) -> QTestData & {
        return QTest::newRow(name);
    };
    // Nothing has elapsed (1500 of 1500 left), so a work phase offers neither reset nor progress.
    row("fresh work") << work << false << 1500 << 1500 << normal << 25 << u"25分作業 → 5分休憩"_s
                      << u"ポモドーロを開始（25分）"_s << TimerColor::primary << false << false << false
                      << 0.0;
    // The fraction is elapsed time over duration: (1500 - 1200) / 1500 = 0.2.
    row("running work") << work << true << 1200 << 1500 << normal << 25 << u"ポモドーロ実行中（25分）"_s
                        << u"一時停止"_s << TimerColor::primary << false << true << true << 0.2;
    row("paused work") << work << false << 1200 << 1500 << normal << 25 << u"一時停止中"_s
                       << u"ポモドーロを開始（25分）"_s << TimerColor::primary << false << true << true
                       << 0.2;
    // Urgency is passed in as a column of its own, so a row must pair it with a fitting remaining
    // time. Here 300 seconds are left and the fraction is 1200 / 1500 = 0.8.
    row("last five running") << work << true << 300 << 1500 << TimerUrgency::lastFiveMinutes << 25
                             << u"あと5分 — NOWだけ見よう"_s << u"一時停止"_s << TimerColor::orange << false
                             << true << true << 0.8;
    row("last minute running") << work << true << 60 << 1500 << TimerUrgency::lastMinute << 25
                               << u"あと1分 — 区切れるところまで"_s << u"一時停止"_s << TimerColor::pink
                               << false << true << true << 0.96;
    // Pausing replaces the urgent subtitle with the paused one, but the pink colour stays.
    row("last minute paused") << work << false << 60 << 1500 << TimerUrgency::lastMinute << 25
                              << u"一時停止中"_s << u"ポモドーロを開始（25分）"_s << TimerColor::pink << false
                              << true << true << 0.96;
    // A break differs from work here: skip and reset are offered before any time has elapsed,
    // while the progress bar still waits for the first second.
    row("fresh break") << rest << false << 300 << 300 << normal << 25 << u"休憩 5分 — 再生で開始"_s
                       << u"休憩を再開（5分）"_s << TimerColor::orange << true << true << false << 0.0;
    row("running break") << rest << true << 225 << 300 << normal << 25 << u"休憩中（5分）"_s << u"一時停止"_s
                         << TimerColor::orange << true << true << true << 0.25;
    row("paused break") << rest << false << 225 << 300 << normal << 25 << u"休憩 一時停止"_s
                        << u"休憩を再開（5分）"_s << TimerColor::orange << true << true << true << 0.25;
    row("fifty minutes") << work << false << 3000 << 3000 << normal << 50 << u"50分作業 → 5分休憩"_s
                         << u"ポモドーロを開始（50分）"_s << TimerColor::primary << false << false << false
                         << 0.0;
    // A phase of no length counts as one second long.
    row("zero length") << work << true << 0 << 0 << normal << 25 << u"ポモドーロ実行中（25分）"_s
                       << u"一時停止"_s << TimerColor::primary << false << false << true << 1.0;
}

// Builds the model from the row's input alone, with no store or widget, so a failure points at the
// model's own rules.
void TestPanelHeader::countdownModel()
{
    QFETCH(PomodoroPhase, phase);
    QFETCH(bool, running);
    QFETCH(int, remaining);
    QFETCH(int, duration);
    QFETCH(TimerUrgency, urgency);
    QFETCH(int, workMinutes);
    // The closing 5 is the same for every row and matches the 5分 in the expected break texts.
    const PanelHeaderModel model =
        PanelHeaderModel::make({phase, running, remaining, duration, urgency, workMinutes, 5});
    // QTEST fetches the expected value from the named column of the current row, so these columns
    // need no QFETCH.
    QTEST(model.subtitle, "subtitle");
    QTEST(model.playHelp, "playHelp");
    QTEST(model.timerColor, "color");
    QTEST(model.showsSkip, "skip");
    QTEST(model.showsReset, "reset");
    QTEST(model.showsProgress, "progress");
    QFETCH(double, fraction);
    // An absolute tolerance also suits the rows that expect 0.0, where a relative one would accept
    // nothing but an exact zero.
    QVERIFY2(qAbs(model.progress - fraction) < 1e-9, qPrintable(QString::number(model.progress)));
    // The play symbol and the phase mark follow directly from running and phase, so they are
    // worked out here and have no column.
    QCOMPARE(model.playSymbol, running ? u"pause.fill"_s : u"play.fill"_s);
    QCOMPARE(model.phaseMark, phase == PomodoroPhase::shortBreak ? u"☕️"_s : u"🍅"_s);
}

// Both lists follow the strip from its first button to its last, and the test compares them index
// by index. Moving a button means moving its entry in all four lists, and also the fixed indices
// 4, 5 and 6 used by the history and sort tests.
void TestPanelHeader::iconStrip_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QStringList>("helps");
    QTest::newRow("off")
        << false
        << QStringList{u"shield"_s,          u"square.3.stack.3d"_s,    u"rectangle.compress.vertical"_s,
                       u"square.grid.2x2"_s, u"arrow.uturn.backward"_s, u"arrow.uturn.forward"_s,
                       u"wand.and.stars"_s,  u"brain.head.profile"_s,   u"gearshape"_s}
        << QStringList{u"集中ガードをオンにする"_s,
                       u"最前面固定: オフ"_s,
                       u"NOWだけ表示（ミニモード）"_s,
                       u"あとでやるの4象限を表示（1件）"_s,
                       u"元に戻す（Ctrl+Z）"_s,
                       u"やり直す（Ctrl+Y）"_s,
                       u"AIで優先順に並べ替え（GOALが基準）"_s,
                       u"AIチャットを開く"_s,
                       u"設定"_s};
    // The first four entries change with the settings; the remaining five are the same as in the
    // other row. The quadrant help also loses its count of waiting tasks once the board is open.
    QTest::newRow("on")
        << true
        << QStringList{u"shield.fill"_s,          u"square.3.stack.3d.top.fill"_s, u"list.bullet"_s,
                       u"square.grid.2x2.fill"_s, u"arrow.uturn.backward"_s,       u"arrow.uturn.forward"_s,
                       u"wand.and.stars"_s,       u"brain.head.profile"_s,         u"gearshape"_s}
        << QStringList{u"集中ガード: オン（対象アプリをブロック中）"_s,
                       u"最前面固定: オン"_s,
                       u"TODOリストを表示"_s,
                       u"あとでやるの4象限を閉じる"_s,
                       u"元に戻す（Ctrl+Z）"_s,
                       u"やり直す（Ctrl+Y）"_s,
                       u"AIで優先順に並べ替え（GOALが基準）"_s,
                       u"AIチャットを開く"_s,
                       u"設定"_s};
}

// The settings are changed before the view is built, so this covers the state a new header starts
// in, not its reaction to a later change.
void TestPanelHeader::iconStrip()
{
    QFETCH(bool, on);
    QFETCH(QStringList, symbols);
    QFETCH(QStringList, helps);
    PanelFixture fixture(u"A B~"_s);
    fixture->settings().setIsFocusGuardEnabled(on);
    fixture->settings().setIsHardPinned(on);
    fixture->settings().setIsTodoListHidden(on);
    fixture->settings().setIsQuadrantBoardVisible(on);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    const QList<HeaderIconButton *> strip = view.header()->stripButtons();
    // A failed QCOMPARE leaves the function, so the loop below is reached only when each index has
    // an expected entry.
    QCOMPARE(strip.size(), 9);
    for (qsizetype i = 0; i < strip.size(); ++i) {
        QCOMPARE(strip.at(i)->symbol(), symbols.at(i));
        QCOMPARE(strip.at(i)->toolTip(), helps.at(i));
        QCOMPARE(strip.at(i)->accessibleName(), helps.at(i));
    }
    QCOMPARE(strip.at(0)->tint(), on ? PanelTheme::green() : PanelTheme::secondary());
    QCOMPARE(strip.at(1)->tint(), on ? PanelTheme::accent() : PanelTheme::secondary());
}

// Follows undo and redo from an empty history through one added task, undone and then redone, on
// the same view throughout.
void TestPanelHeader::disabledHistoryButtons()
{
    PanelFixture fixture;
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    // Positions 4 and 5 are the two arrow.uturn entries in the table of iconStrip_data.
    HeaderIconButton *undo = view.header()->stripButtons().at(4);
    HeaderIconButton *redo = view.header()->stripButtons().at(5);
    for (HeaderIconButton *button : {undo, redo}) {
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->effectiveOpacity(), 0.45);
        // Qt does not deliver clicks to a disabled widget; the empty task list and status checked
        // below confirm that nothing ran.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(fixture->taskList().tasks().isEmpty());
    QVERIFY(fixture->sortStatus().isEmpty());

    // The view is already built, so the button has to pick up its new state from the store's
    // change.
    fixture->addTask(u"A"_s);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->effectiveOpacity(), 1.0);
    QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(fixture->taskList().tasks().isEmpty());
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(fixture->taskList().tasks().size(), 1);
}

// The badge stays hidden while the count is zero and appears when a task is completed under an
// existing view.
void TestPanelHeader::todayBadge()
{
    PanelFixture fixture(u"A B"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    QVERIFY(view.header()->todayBadge()->isHidden());
    fixture->taskList().toggleDone(TaskFixture::find(fixture->taskList().tasks(), u"A"_s).id);
    QVERIFY(!view.header()->todayBadge()->isHidden());
    QCOMPARE(view.header()->todayBadge()->text(), u"今日 1"_s);
    QCOMPARE(view.header()->todayBadge()->toolTip(), u"今日完了したタスク数"_s);
}

// One long sequence in which each step starts from the state the previous one left: start, tick,
// pause, reset, break, skip. The steps cannot be reordered independently.
void TestPanelHeader::countdownButtons()
{
    PanelFixture fixture;
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    PanelHeader *header = view.header();
    QVERIFY(header->resetButton()->isHidden());
    QVERIFY(header->progressBar()->isHidden());
    QCOMPARE(header->remainingLabel()->text(), u"25:00"_s);

    QTest::mouseClick(header->playButton(), Qt::LeftButton);
    QVERIFY(fixture->countdown().isTimerRunning());
    QCOMPARE(header->playButton()->symbol(), u"pause.fill"_s);
    QCOMPARE(header->playButton()->toolTip(), u"一時停止"_s);
    // Calling tick() directly counts one second without waiting for it, taking the label from
    // 25:00 to 24:59.
    fixture->countdown().tick();
    QCOMPARE(header->remainingLabel()->text(), u"24:59"_s);
    QVERIFY(!header->progressBar()->isHidden());
    QVERIFY(!header->resetButton()->isHidden());
    // The same button starts and pauses, depending on whether the timer is running.
    QTest::mouseClick(header->playButton(), Qt::LeftButton);
    QVERIFY(!fixture->countdown().isTimerRunning());
    QCOMPARE(header->subtitleLabel()->text(), u"一時停止中"_s);
    QTest::mouseClick(header->resetButton(), Qt::LeftButton);
    // Reset puts back the one second that had elapsed, 1499 to 1500, and with a full work phase
    // the reset button goes away again.
    QCOMPARE(fixture->countdown().remainingSeconds(), 1500);
    QVERIFY(header->resetButton()->isHidden());

    // Enters the break directly, so the test need not count down a whole work phase.
    fixture->countdown().startBreakSession();
    QVERIFY(!header->skipButton()->isHidden());
    QVERIFY(header->playButton()->isOrange());
    QCOMPARE(header->remainingLabel()->textColor(), PanelTheme::orange());
    QTest::mouseClick(header->skipButton(), Qt::LeftButton);
    QCOMPARE(fixture->countdown().timerPhase(), PomodoroPhase::work);
    QVERIFY(header->skipButton()->isHidden());
}

void TestPanelHeader::progressMovesLinearlyWhileRunning_data()
{
    QTest::addColumn<int>("workMinutes");
    QTest::addColumn<bool>("moves");
    // A one-minute phase moves the bar several pixels a second; a 25-minute phase a fifth of a pixel,
    // which is drawn as a step rather than animated.
    QTest::newRow("1 minute") << 1 << true;
    QTest::newRow("25 minutes") << 25 << false;
}

// Runs one tick under a manual clock and checks whether the bar glides to its new fraction or
// jumps there.
void TestPanelHeader::progressMovesLinearlyWhileRunning()
{
    QFETCH(int, workMinutes);
    QFETCH(bool, moves);
    PanelFixture fixture;
    fixture->countdown().setWorkDurationMinutes(workMinutes);
    auto view = fixture.showView();
    PanelProgressBar *bar = view->header()->progressBar();
    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    // The manual clock is set before the countdown starts, so the animation moves only by the
    // advance() calls below and the half-way check does not depend on the machine's speed.
    driver->setManualClock(true);

    fixture->countdown().startPomodoro();
    fixture->countdown().tick();
    // One second's share of the phase: 1/60, about 0.0167, for one minute, and 1/1500, about
    // 0.00067, for 25 minutes.
    const qreal step = 1.0 / (workMinutes * 60);
    QVERIFY(qAbs(bar->fraction() - step) < 1e-9);
    QCOMPARE(driver->isRunning(), moves);
    if (moves) {
        // Linear over the second: half-way after half a second, there at its end.
        driver->advance(496);
        QVERIFY2(qAbs(bar->shownFraction() - step * 0.496) < step * 0.02,
                 qPrintable(QString::number(bar->shownFraction() / step)));
        // 496 + 520 = 1016 ms, just past the one-second run, so the driver must have stopped.
        driver->advance(520);
        QVERIFY(!driver->isRunning());
    }
    // Holds for both rows: the animated bar has landed, and the stepped one was drawn in place at
    // once.
    QCOMPARE(bar->shownFraction(), bar->fraction());

    // Stopped, a change is drawn at once.
    fixture->countdown().pauseTimer();
    fixture->countdown().tick();
    fixture->countdown().resetPomodoro();
    fixture->countdown().startPomodoro();
    fixture->countdown().pauseTimer();
    QVERIFY(!driver->isRunning());
    QCOMPARE(bar->shownFraction(), bar->fraction());

    // The driver and the motion switch are shared by the whole process, so both are put back for
    // the slots that follow.
    driver->setManualClock(false);
    PanelMotion::setAnimationsEnabled(false);
}

// Covers a whole sort request, from the click through the waiting state to the answer of the fake
// client.
void TestPanelHeader::sortButton()
{
    PanelFixture fixture(u"A B"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    HeaderIconButton *sort = view.header()->stripButtons().at(6);
    QTest::mouseClick(sort, Qt::LeftButton);
    QVERIFY(fixture->assistant().isSortingTasks());
    QCOMPARE(view.statusLine()->shownText(), u"整列中..."_s);
    QCOMPARE(sort->symbol(), u"hourglass"_s);
    QVERIFY(!sort->isEnabled());
    // The request opens only after the event loop has run, so the test waits for it; there is
    // nothing to answer before that.
    QTRY_COMPARE(fixture.ai.openCount(FakeAITaskClient::Kind::priority), 1);
    // A second click during the sort must not send another request, which the count of one call
    // below confirms.
    QTest::mouseClick(sort, Qt::LeftButton);
    // The answer lists B before A, the reverse of the starting order, so the new order can only
    // come from it.
    QVERIFY(fixture.ai.answerPriority(QList<QUuid>{TaskFixture::idOf(u"B"_s), TaskFixture::idOf(u"A"_s)}));
    QTRY_VERIFY(!fixture->assistant().isSortingTasks());
    QCOMPARE(fixture.describeTasks(), u"B A"_s);
    QCOMPARE(fixture.ai.calls().size(), 1);
    QVERIFY(sort->isEnabled());
    QCOMPARE(sort->symbol(), u"wand.and.stars"_s);
}

// Follows the undo offer through three cases: standing after a delete, taken up, and withdrawn by
// another change.
void TestPanelHeader::deleteUndoOffer()
{
    PanelFixture fixture(u"A B"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    StatusLine *line = view.statusLine();
    QVERIFY(line->isHidden());

    fixture->taskList().deleteTask(TaskFixture::find(fixture->taskList().tasks(), u"A"_s).id);
    // The line falls back to its own text while the offer stands without a message.
    fixture->setSortStatus(QString());
    QCOMPARE(line->shownText(), u"削除しました"_s);
    QVERIFY(!line->undoButton()->isHidden());
    QCOMPARE(line->undoButton()->text(), u"元に戻す"_s);
    // The text is secondary while the offer stands and drops to tertiary once only a message is
    // left.
    QCOMPARE(line->textLabel()->textColor(), PanelTheme::secondary());

    QTest::mouseClick(line->undoButton(), Qt::LeftButton);
    // The task returns to its old place in front of B, not to the end of the list.
    QCOMPARE(fixture.describeTasks(), u"A B"_s);
    QCOMPARE(line->shownText(), u"削除を元に戻しました"_s);
    QCOMPARE(line->textLabel()->textColor(), PanelTheme::tertiary());
    QVERIFY(line->undoButton()->isHidden());

    // A press that arrives after the offer went does nothing, although there is a step to undo.
    fixture->taskList().deleteTask(TaskFixture::find(fixture->taskList().tasks(), u"B"_s).id);
    // Adding a task withdraws the offer to undo the deletion, yet leaves a history step that a
    // careless handler could undo.
    fixture->addTask(u"C"_s);
    QVERIFY(!fixture->taskList().pendingUndo());
    // The button has no offer behind it now, so click() is called on it directly instead of
    // simulating the mouse. C stays and B stays deleted.
    line->undoButton()->click();
    QCOMPARE(fixture.describeTasks(), u"C A"_s);
}

// The key goes to the composer's text field, so Escape has to work while the user is typing, not
// just when the panel itself receives it.
void TestPanelHeader::escapeHides()
{
    PanelFixture fixture(u"A"_s);
    const auto controller = fixture.showPanel();
    QTest::keyClick(controller->view()->composer()->field(), Qt::Key_Escape);
    QVERIFY(!controller->panel()->isVisible());
}

// Compares row pointers before and after several changes. The same address means the row widget
// was kept, whereas rebuilding the list would discard whatever state a row holds.
void TestPanelHeader::rowsSurviveUnrelatedChanges()
{
    PanelFixture fixture(u"A B C"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    TaskListArea *list = view.taskList();
    TaskRow *a = list->row(TaskFixture::idOf(u"A"_s));
    TaskRow *c = list->row(TaskFixture::idOf(u"C"_s));
    QVERIFY(a && c);
    fixture->settings().setMediumGoal(u"goal"_s);
    // Completing B removes its row alone; its neighbours A and C must stay the same objects.
    fixture->taskList().toggleDone(TaskFixture::find(fixture->taskList().tasks(), u"B"_s).id);
    fixture->countdown().setIsTimerRunning(true);
    fixture->countdown().setIsTimerRunning(false);
    QCOMPARE(list->row(TaskFixture::idOf(u"A"_s)), a);
    QCOMPARE(list->row(TaskFixture::idOf(u"C"_s)), c);
    QVERIFY(!list->row(TaskFixture::idOf(u"B"_s)));
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    QCOMPARE(list->rows(), (QList<TaskRow *>{a, c}));
}

// Supplies main(). The .moc include after it is needed because a Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(TestPanelHeader)
#include "TestPanelHeader.moc"
