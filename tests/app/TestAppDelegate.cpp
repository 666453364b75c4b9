#include "AppDelegate.h"
#include "CaretBlinkLimiter.h"
#include "Composer.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "FocusStore.h"
#include "PanelController.h"
#include "PanelMotion.h"
#include "PomodoroCountdown.h"
#include "StatusBarController.h"
#include "StoreSettings.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every timer event the application delivers, by the class of its receiver.
class TimerEvents : public QObject
{
public:
    TimerEvents() { qApp->installEventFilter(this); }
    ~TimerEvents() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            receivers.append(QString::fromLatin1(watched->metaObject()->className()));
        return false;
    }
    QStringList receivers;
};

} // namespace

class TestAppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoMode_data();
    void demoMode();
    void demoContent_data();
    void demoContent();
    void launchAndSharedActions();
    void idleRunsNoTimer();

private:
    TestEnvironment m_environment;
};

void TestAppDelegate::demoMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("demo");

    // An empty environment value means the variable is not set.
    const QString program = u"kestrane"_s;
    QTest::newRow("plain start") << QStringList{program} << QByteArray() << false;
    QTest::newRow("argument") << QStringList{program, u"--verbose"_s, u"--marketing-demo"_s} << QByteArray()
                              << true;
    QTest::newRow("closed alone") << QStringList{program, u"--marketing-demo-closed"_s} << QByteArray()
                                  << false;
    QTest::newRow("argument with more")
        << QStringList{program, u"--marketing-demo=1"_s} << QByteArray() << false;
    QTest::newRow("environment 1") << QStringList{program} << QByteArray("1") << true;
    QTest::newRow("environment true") << QStringList{program} << QByteArray("true") << false;
    QTest::newRow("environment 01") << QStringList{program} << QByteArray("01") << false;
}

void TestAppDelegate::demoMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, environment);
    if (environment.isEmpty())
        qunsetenv("KESTRANE_MARKETING_DEMO");
    else
        qputenv("KESTRANE_MARKETING_DEMO", environment);
    QTEST(AppDelegate::isMarketingDemo(arguments), "demo");
    qunsetenv("KESTRANE_MARKETING_DEMO");
}

void TestAppDelegate::demoContent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("boardVisible");

    QTest::newRow("board open") << QStringList{u"kestrane"_s, u"--marketing-demo"_s} << true;
    QTest::newRow("board closed") << QStringList{u"kestrane"_s, u"--marketing-demo-closed"_s,
                                                 u"--marketing-demo"_s}
                                  << false;
}

void TestAppDelegate::demoContent()
{
    QFETCH(QStringList, arguments);

    AppDelegate delegate(arguments);
    const FocusStore &store = *delegate.store();
    QCOMPARE(store.settings().mediumGoal(), u"今日いちばん大切なことに集中する"_s);
    QTEST(store.settings().isQuadrantBoardVisible(), "boardVisible");

    struct Row
    {
        QString title;
        bool deferred;
        TaskQuadrant quadrant;
        bool subtask;
    };
    // Each new top-level task goes to the top; the subtasks stay behind their parent.
    const QList<Row> expected{
        {u"短い返信をまとめて返す"_s, true, TaskQuadrant::urgentNotImportant, false},
        {u"通知設定を整理する"_s, true, TaskQuadrant::notUrgentNotImportant, false},
        {u"請求書を今日中に確認"_s, true, TaskQuadrant::urgentImportant, false},
        {u"今週の計画を見直す"_s, true, TaskQuadrant::importantNotUrgent, false},
        {u"リリースノートを公開する"_s, false, TaskQuadrant::notUrgentNotImportant, false},
        {u"新機能のスクリーンショットを用意"_s, false, TaskQuadrant::notUrgentNotImportant, true},
        {u"更新内容を3行でまとめる"_s, false, TaskQuadrant::notUrgentNotImportant, true},
    };
    const TaskList &tasks = store.taskList().tasks();
    QCOMPARE(tasks.size(), expected.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        QCOMPARE(tasks[i].title, expected[i].title);
        QCOMPARE(tasks[i].isDeferred, expected[i].deferred);
        QCOMPARE(tasks[i].quadrant, expected[i].quadrant);
        QCOMPARE(tasks[i].parentID.has_value(), expected[i].subtask);
        QVERIFY(!tasks[i].isDone);
    }
    QCOMPARE(tasks[5].parentID, tasks[4].id);
    QCOMPARE(store.taskList().activeTask()->title, u"リリースノートを公開する"_s);
    // Built by the ordinary operations, so the steps can be undone.
    QVERIFY(store.taskList().canUndo());
    // Nothing of the demonstration reaches the settings file.
    QVERIFY(QDir(m_environment.configHome()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestAppDelegate::launchAndSharedActions()
{
    AppDelegate delegate({u"kestrane"_s, u"--marketing-demo"_s});
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(!delegate.statusBarController());
    delegate.applicationDidFinishLaunching();
    QVERIFY(delegate.statusBarController());
    FocusPanel *panel = delegate.panelController()->panel();
    QVERIFY(panel->isVisible());

    // The main menu's shortcuts reach the panel: Ctrl+Z undoes the last demonstration step.
    QVERIFY(QTest::qWaitForWindowActive(panel));
    const TaskList before = delegate.store()->taskList().tasks();
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(delegate.store()->taskList().tasks() != before);
    QVERIFY(delegate.canRedo());

    // Only the hot key's action toggles; the menu's show entry always shows.
    delegate.togglePanel();
    QVERIFY(!panel->isVisible());
    delegate.togglePanel();
    QVERIFY(panel->isVisible());
    delegate.showPanel();
    QVERIFY(panel->isVisible());

    // In ghost mode the panel is away; the toggle leaves ghost mode and brings it back.
    delegate.statusBarController()->perform(StatusMenuRow::Action::ghostMode);
    QVERIFY(!panel->isVisible());
    QVERIFY(delegate.store()->settings().isGhostMode());
    delegate.togglePanel();
    QVERIFY(panel->isVisible());
    QVERIFY(!delegate.store()->settings().isGhostMode());

    const int token = delegate.store()->composerFocusToken();
    delegate.hidePanelByKey();
    QVERIFY(!panel->isVisible());
    delegate.newTaskByKey();
    QVERIFY(panel->isVisible());
    QCOMPARE(delegate.store()->composerFocusToken(), token + 1);
}

void TestAppDelegate::idleRunsNoTimer()
{
    // As a person runs it: with motion, the composer focused, the countdown stopped and the guard off.
    PanelMotion::setAnimationsEnabled(true);
    CaretBlinkLimiter caret(1500);
    AppDelegate delegate({u"kestrane"_s});
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    delegate.applicationDidFinishLaunching();
    FocusPanel *panel = delegate.panelController()->panel();
    QVERIFY(QTest::qWaitForWindowActive(panel));
    Composer *composer = delegate.panelController()->view()->composer();
    QTRY_VERIFY(composer->isInputFocused());
    QVERIFY(!delegate.store()->countdown().isTimerRunning());
    QVERIFY(!delegate.store()->settings().isFocusGuardEnabled());

    // The caret blinks at first: the count sees the text field's own clock.
    {
        TimerEvents blinking;
        QTest::qWait(1100);
        QVERIFY(!blinking.receivers.isEmpty());
    }
    // Then it stands still, and nothing else in the application ticks.
    QTRY_VERIFY(!caret.isBlinking());
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    // Start-up's own single waits (the tray item gives a registration 1.5 s) are over by then.
    QTest::qWait(qMax(0LL, 2500 - sinceLaunch.elapsed()));
    {
        TimerEvents idle;
        QTest::qWait(1800);
        QVERIFY2(idle.receivers.isEmpty(), qPrintable(idle.receivers.join(u", "_s)));
    }
    // A key brings the blink back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QVERIFY(caret.isBlinking());
    QVERIFY(QApplication::cursorFlashTime() > 0);
    PanelMotion::setAnimationsEnabled(false);
}

QTEST_MAIN(TestAppDelegate)
#include "TestAppDelegate.moc"
