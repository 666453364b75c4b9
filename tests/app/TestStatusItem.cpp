/*
 * Checks what the tray item shows for a given store and what its menu and clicks do. The tests put
 * a store that saves nothing into some state and compare the values derived from it: an
 * appearance, a log line or menu rows. Two of them place a StatusBarController between the store
 * and a FakeStatusTrayItem, then change the store or emit the item's signals and read back what
 * reached the item and the callbacks. The last one renders the icon and measures how well it
 * stands out from several bar colours.
 */
#include "FakeStatusTrayItem.h"
#include "FocusStore.h"
#include "PomodoroCountdown.h"
#include "StatusBarController.h"
#include "StatusIcon.h"
#include "StatusItemAppearance.h"
#include "StatusMenuRow.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

using Tint = StatusItemAppearance::Tint;
using Action = StatusMenuRow::Action;
Q_DECLARE_METATYPE(StatusItemAppearance::Tint)
Q_DECLARE_METATYPE(StatusMenuRow::Action)
Q_DECLARE_METATYPE(StatusIcon::Scheme)

namespace {

// The countdown and view state a row of the tables starts from; the lengths stay at 25 and 5 minutes.
struct State
{
    // Tests fill this struct by position, as in {true, false, true, 1499, false, {}}, so a new
    // field belongs at the end: two bools that change places still compile.
    bool alwaysShowTimer = true;
    bool inBreak = false;
    bool running = false;
    // In seconds. 1500 is the whole work length, which together with running = false means a
    // countdown not yet started.
    int remaining = 1500;
    bool ghost = false;
    QString now;
};

// Builds a store that neither saves nor watches the inbox and puts it into the given state through
// setters. The remaining seconds are set directly, so a row can stand at 04:59 without waiting for
// a clock.
std::unique_ptr<FocusStore> makeStore(const State &state)
{
    auto store = std::make_unique<FocusStore>(StoreFakes::shared().servicesOnSystemClock(),
                                              FocusStoreOptions{.persistent = false, .watchInbox = false});
    if (!state.now.isEmpty())
        store->addTask(state.now, true);
    store->countdown().setAlwaysShowMenubarTimer(state.alwaysShowTimer);
    store->countdown().setTimerPhase(state.inBreak ? PomodoroPhase::shortBreak : PomodoroPhase::work);
    store->countdown().setRemainingSeconds(state.remaining);
    store->countdown().setIsTimerRunning(state.running);
    store->settings().setIsGhostMode(state.ghost);
    return store;
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &color)
{
    // Undoes the sRGB curve of a channel from 0 to 1: a straight line near black, a power above
    // it. For 0x35, 53 / 255 = 0.208 gives about 0.036.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; the added 0.05 keeps the
// divisor above zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestStatusItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appearance_data();
    void appearance();
    void logLine();
    void menuRows();
    void menuVariants_data();
    void menuVariants();
    void redrawsOnEveryObservedChange();
    void clicksAndActions();
    void iconReadsOnTheTray_data();
    void iconReadsOnTheTray();

private:
    TestEnvironment m_environment;
};

// The first six columns are the fields of State in order, the rest what StatusItemAppearance must
// give for them. A row streams its values in the order of the columns, with matching types.
void TestStatusItem::appearance_data()
{
    QTest::addColumn<bool>("alwaysShowTimer");
    QTest::addColumn<bool>("inBreak");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<bool>("ghost");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("showsTimer");
    QTest::addColumn<Tint>("tint");
    QTest::addColumn<QString>("compact");
    QTest::addColumn<QString>("toolTip");
    // The label's widest form: the title itself, or the countdown with the widest prefix and zeros.
    QTest::addColumn<QString>("guide");

    // 19 characters, three more than the label keeps: it is cut after 16 and gets an ellipsis,
    // while the tool tip keeps the whole title. "Write the report" has exactly 16 and stays whole.
    const QString title19 = u"あいうえおかきくけこさしすせそたちつて"_s;
    // Stopped at the full 25 minutes counts as idle, not paused, so no countdown appears although
    // the timer setting is on.
    QTest::newRow("symbol alone") << true << false << false << 1500 << false << QString() << QString()
                                  << false << Tint::label << QString() << u"Kestrane\n今日の完了: 0"_s
                                  << QString();
    QTest::newRow("NOW title") << true << false << false << 1500 << false << u"Write the report"_s
                               << u" Write the report"_s << false << Tint::label << QString()
                               << u"Kestrane\nNOW: Write the report\n今日の完了: 0"_s
                               << u"Write the report"_s;
    QTest::newRow("long NOW title") << true << false << false << 1500 << false << title19
                                    << u" あいうえおかきくけこさしすせそた…"_s << false << Tint::label
                                    << QString() << u"Kestrane\nNOW: "_s + title19 + u"\n今日の完了: 0"_s
                                    << u"あいうえおかきくけこさしすせそた…"_s;
    QTest::newRow("ghost") << true << false << false << 1500 << true << u"Write"_s << u" 👻"_s << false
                           << Tint::label << u"👻"_s
                           << u"Kestrane\nNOW: Write\nゴーストモード中 — クリックで復帰\n今日の完了: 0"_s
                           << u"👻"_s;
    // 1499 s = 24 * 60 + 59, so 24:59 and a compact 24. The guide is the same in all rows with a
    // countdown, whatever prefix they show, so it does not depend on the time left.
    QTest::newRow("running work") << true << false << true << 1499 << false << QString() << u" 24:59"_s
                                  << true << Tint::green << u"24"_s
                                  << u"Kestrane\n作業: 24:59\n今日の完了: 0"_s << u"☕️00:00"_s;
    QTest::newRow("last five minutes")
        << true << false << true << 299 << false << QString() << u" 04:59"_s << true << Tint::orange << u"4"_s
        << u"Kestrane\n作業: 04:59\n今日の完了: 0"_s << u"☕️00:00"_s;
    // Below a minute the compact text changes from minutes to seconds: 59, where whole minutes
    // would give 0.
    QTest::newRow("last minute") << true << false << true << 59 << false << QString() << u" ⚡00:59"_s << true
                                 << Tint::pink << u"59"_s << u"Kestrane\n作業: 00:59\n今日の完了: 0"_s
                                 << u"☕️00:00"_s;
    // Stopped short of the full length is a pause: 600 s of 1500 show with the pause mark. The
    // tool tip names the countdown only while it runs.
    QTest::newRow("paused") << true << false << false << 600 << false << QString() << u" ⏸10:00"_s << true
                            << Tint::label << u"10"_s << u"Kestrane\n今日の完了: 0"_s << u"☕️00:00"_s;
    // In the last five minutes the orange tint stays during a pause, and the title has no pause
    // mark.
    QTest::newRow("paused near the end")
        << true << false << false << 240 << false << QString() << u" 04:00"_s << true << Tint::orange
        << u"4"_s << u"Kestrane\n今日の完了: 0"_s << u"☕️00:00"_s;
    QTest::newRow("break running") << true << true << true << 299 << false << QString() << u" ☕️04:59"_s
                                   << true << Tint::orange << u"4"_s
                                   << u"Kestrane\n休憩: 04:59\n今日の完了: 0"_s << u"☕️00:00"_s;
    // A break shows even when stopped at its full length, unlike work at 1500 s. 300 s is already
    // orange, so the five-minute limit includes 300 itself.
    QTest::newRow("break set, stopped")
        << true << true << false << 300 << false << QString() << u" ☕️05:00"_s << true << Tint::orange
        << u"5"_s << u"Kestrane\n今日の完了: 0"_s << u"☕️00:00"_s;
    QTest::newRow("ghost beside the countdown")
        << true << false << true << 1499 << true << QString() << u" 24:59"_s << true << Tint::green << u"24"_s
        << u"Kestrane\n作業: 24:59\nゴーストモード中 — クリックで復帰\n今日の完了: 0"_s << u"☕️00:00"_s;
    QTest::newRow("timer off, paused")
        << false << false << false << 600 << false << u"Write"_s << u" Write"_s << false << Tint::label
        << QString() << u"Kestrane\nNOW: Write\n今日の完了: 0"_s << u"Write"_s;
    // The tint follows the seconds left, not whether digits are shown: 240 s colours the NOW title
    // orange.
    QTest::newRow("timer off, paused near the end")
        << false << false << false << 240 << false << u"Write"_s << u" Write"_s << false << Tint::orange
        << QString() << u"Kestrane\nNOW: Write\n今日の完了: 0"_s << u"Write"_s;
    // A running countdown shows even with the setting off, and it leaves the NOW title to the tool
    // tip.
    QTest::newRow("timer off, running")
        << false << false << true << 1499 << false << u"Write"_s << u" 24:59"_s << true << Tint::green
        << u"24"_s << u"Kestrane\nNOW: Write\n作業: 24:59\n今日の完了: 0"_s << u"☕️00:00"_s;
}

// Compares the appearance with the expected columns, which QTEST looks up by name in the current
// row. The symbol and the title style have no columns, because they follow from the title and
// showsTimer.
void TestStatusItem::appearance()
{
    QFETCH(bool, alwaysShowTimer);
    QFETCH(bool, inBreak);
    QFETCH(bool, running);
    QFETCH(int, remaining);
    QFETCH(bool, ghost);
    QFETCH(QString, now);

    const auto store = makeStore({alwaysShowTimer, inBreak, running, remaining, ghost, now});
    const StatusItemAppearance appearance = StatusItemAppearance::of(*store);
    QTEST(appearance.title, "title");
    QTEST(appearance.showsTimer, "showsTimer");
    QCOMPARE(appearance.symbol, appearance.showsTimer ? StatusItemAppearance::Symbol::pinFill
                                                      : StatusItemAppearance::Symbol::pinCircleFill);
    // Three cases in order: a countdown, then an empty title or the lone ghost mark as plain text,
    // and what is left is a NOW title.
    QCOMPARE(appearance.titleStyle, appearance.showsTimer ? StatusItemAppearance::TitleStyle::timer
                                    : appearance.title == u" 👻"_s || appearance.title.isEmpty()
                                        ? StatusItemAppearance::TitleStyle::plain
                                        : StatusItemAppearance::TitleStyle::nowTitle);
    QTEST(appearance.tint, "tint");
    QTEST(appearance.compactText, "compact");
    QTEST(appearance.toolTip, "toolTip");
    QCOMPARE(appearance.label(), appearance.title.mid(1));
    QTEST(appearance.labelGuide(), "guide");
}

// A title goes into the line with its leading space, so the space after "text=" belongs to the
// title. With no title, the one space there already separates the urgency.
void TestStatusItem::logLine()
{
    const auto running = makeStore({true, false, true, 1499, false, {}});
    QCOMPARE(StatusItemAppearance::of(*running).logLine(),
             u"menubar timer=true text= 24:59 urgency=normal"_s);
    const auto lastMinute = makeStore({true, false, true, 30, false, {}});
    QCOMPARE(StatusItemAppearance::of(*lastMinute).logLine(),
             u"menubar timer=true text= ⚡00:30 urgency=lastMinute"_s);
    const auto idle = makeStore({});
    QCOMPARE(StatusItemAppearance::of(*idle).logLine(), u"menubar timer=false text= urgency=normal"_s);
}

// Pins the whole menu of a fresh, idle store. menuVariants and clicksAndActions address rows by
// position, such as 8 for the hard pin or 16 for the shortcuts, so a row inserted here moves their
// numbers.
void TestStatusItem::menuRows()
{
    const auto store = makeStore({});
    const QList<StatusMenuRow> expected{
        {false, u"NOW: ピン留め中のタスクなし"_s, false, Action::none},
        {false, u"今日 0 完了 · 未完了 0"_s, false, Action::none},
        {true, {}, false, Action::none},
        {false, u"パネルを表示"_s, true, Action::showPanel},
        {false, u"新規TODOを追加"_s, true, Action::newTodo},
        {false, u"AIチャット"_s, true, Action::showAIChat},
        {false, u"設定..."_s, true, Action::showSettings},
        {false, u"パネルを隠す"_s, true, Action::hidePanel},
        {false, u"最前面固定: オン"_s, true, Action::toggleHardPin},
        {false, u"NOWだけ表示"_s, true, Action::toggleTodoList},
        {false, u"ゴーストモード"_s, true, Action::ghostMode},
        {true, {}, false, Action::none},
        {false, u"休憩タイマーをセット"_s, true, Action::startBreak},
        {false, u"ポモドーロを開始"_s, true, Action::toggleTimer},
        {false, u"ポモドーロをリセット"_s, true, Action::stopTimer},
        {true, {}, false, Action::none},
        {false, u"ショートカット: Ctrl+Alt+Super P / T / H"_s, false, Action::none},
        {true, {}, false, Action::none},
        {false, u"終了"_s, true, Action::quit},
    };
    QCOMPARE(StatusMenuRow::rows(*store), expected);
}

// Rows name a setup that menuVariants turns into store changes, then the position of one menu row
// and what it must hold. A setup that is not one of the keywords there becomes the title of the
// NOW task.
void TestStatusItem::menuVariants_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Action>("action");

    // 24 and 25 user-perceived characters; the flag and the family emoji are one character each.
    const QString title24 =
        u"🇯🇵👨‍👩‍👧あいうえおかきくけこさしすせそたちつてとなに"_s;
    // One character over the limit: 21 are kept and three dots added, 24 again. Counting UTF-16
    // units instead would cut earlier, since the family emoji alone takes eight.
    const QString title25 = title24 + u"ぬ"_s;
    QTest::newRow("24 characters whole") << title24 << 0 << u"NOW: "_s + title24 << Action::none;
    QTest::newRow("25 characters cut")
        << title25 << 0
        << u"NOW: 🇯🇵👨‍👩‍👧あいうえおかきくけこさしすせそたちつて..."_s
        << Action::none;
    // Four tasks are added, one is deferred and one done, which leaves two: a deferred task does
    // not count as open.
    QTest::newRow("counts") << u"counts"_s << 1 << u"今日 1 完了 · 未完了 2"_s << Action::none;
    QTest::newRow("ghost") << u"ghost"_s << 10 << u"ゴースト解除（パネル表示）"_s << Action::exitGhost;
    QTest::newRow("break") << u"break"_s << 12 << u"休憩をスキップ → 作業へ"_s << Action::skipBreak;
    QTest::newRow("running") << u"break"_s << 13 << u"タイマー一時停止"_s << Action::toggleTimer;
    QTest::newRow("hard pin off") << u"flags"_s << 8 << u"最前面固定: オフ"_s << Action::toggleHardPin;
    QTest::newRow("list hidden") << u"flags"_s << 9 << u"TODOリストを表示"_s << Action::toggleTodoList;
    QTest::newRow("keys only from X11 windows")
        << u"x11 only"_s << 16 << u"ショートカット: Ctrl+Alt+Super P / T / H（X11 ウィンドウ上でのみ）"_s
        << Action::none;
}

void TestStatusItem::menuVariants()
{
    QFETCH(QString, setup);
    QFETCH(int, row);

    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    if (setup == u"ghost"_s) {
        store.settings().setIsGhostMode(true);
    } else if (setup == u"break"_s) {
        store.countdown().startBreakSession();
        store.countdown().setIsTimerRunning(true);
    } else if (setup == u"flags"_s) {
        store.settings().setIsHardPinned(false);
        store.settings().setIsTodoListHidden(true);
    } else if (setup == u"counts"_s) {
        store.addTask(u"done today"_s);
        store.addTask(u"open one"_s);
        store.addTask(u"open two"_s);
        store.addTask(u"deferred"_s);
        store.deferTask(store.taskList().tasks().constFirst().id, TaskQuadrant::urgentImportant);
        store.taskList().toggleDone(store.taskList().tasks().constLast().id);
    } else if (setup != u"x11 only"_s) {
        store.addTask(setup, true);
    }

    const StatusMenuRow actual = StatusMenuRow::rows(store, setup == u"x11 only"_s).at(row);
    QTEST(actual.title, "title");
    QTEST(actual.action, "action");
}

// Changes the store step by step and compares the appearance the controller holds with one
// computed afresh. No events are processed between a change and its check, so the controller has
// to follow at once; a queued update would come too late.
void TestStatusItem::redrawsOnEveryObservedChange()
{
    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    FakeStatusTrayItem item;
    StatusBarController controller(&store, {}, {}, {}, {}, {}, item);
    // QFAIL returns from the lambda, not from the test: the steps after a mismatch still run.
    const auto check = [&](const char *what) {
        if (controller.appearance() != StatusItemAppearance::of(store))
            QFAIL(what);
    };
    store.countdown().startPomodoro();
    check("start");
    store.countdown().setRemainingSeconds(299);
    check("second");
    store.countdown().pauseTimer();
    check("pause");
    store.settings().setIsGhostMode(true);
    check("ghost");
    store.countdown().resetPomodoro();
    store.addTask(u"A new NOW"_s, true);
    check("tasks");
    store.countdown().setAlwaysShowMenubarTimer(false);
    check("always show");
    store.countdown().startBreakSession();
    check("phase");
    store.countdown().setAlwaysShowMenubarTimer(true);
    store.countdown().skipBreakToWork();
    store.countdown().setWorkDurationMinutes(20);
    check("work length");
    QCOMPARE(item.toolTip, controller.appearance().toolTip);
    QCOMPARE(item.label, controller.appearance().label());
}

// Drives the controller from both ends, through the item's signals and through perform(). The
// callbacks only write their names into calls, so the list shows which of them ran and in what
// order.
void TestStatusItem::clicksAndActions()
{
    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    QStringList calls;
    const auto record = [&](const QString &name) {
        // The name is captured by copy, since the temporary string passed to record() is gone by
        // the time the callback runs.
        return [&calls, name] {
            calls.append(name);
        };
    };
    FakeStatusTrayItem item;
    StatusBarController controller(&store, record(u"show"_s), record(u"settings"_s), record(u"chat"_s),
                                   record(u"hide"_s), record(u"quit"_s), item);
    QCOMPARE(item.menu, controller.menu());

    // The host asking for the menu opens it and never shows the panel.
    Q_EMIT item.contextMenuRequested(QPoint(10, 10));
    QCOMPARE(calls, QStringList{});
    QTRY_VERIFY(controller.menu()->isVisible());
    controller.menu()->hide();
    store.settings().setIsGhostMode(true);
    Q_EMIT item.activated();
    QCOMPARE(calls, QStringList{u"show"_s});
    QVERIFY(!store.settings().isGhostMode());

    // The menu is built afresh when it opens: its entries follow the state of that moment.
    store.settings().setIsHardPinned(false);
    // Emitting the signal by hand rebuilds the entries without opening the menu. The actions are
    // read only afterwards, as those of an earlier opening may be gone.
    Q_EMIT controller.menu()->aboutToShow();
    const auto entries = controller.menu()->actions();
    QCOMPARE(entries.size(), 19);
    QCOMPARE(entries.at(8)->text(), u"最前面固定: オフ"_s);
    entries.at(8)->trigger();
    QVERIFY(store.settings().isHardPinned());

    calls.clear();
    const int token = store.composerFocusToken();
    controller.perform(Action::ghostMode);
    QVERIFY(store.settings().isGhostMode());
    controller.perform(Action::newTodo);
    QVERIFY(!store.settings().isGhostMode());
    QCOMPARE(store.composerFocusToken(), token + 1);
    controller.perform(Action::toggleTimer);
    QVERIFY(store.countdown().isTimerRunning());
    controller.perform(Action::toggleTimer);
    QVERIFY(!store.countdown().isTimerRunning());
    controller.perform(Action::showSettings);
    controller.perform(Action::showAIChat);
    controller.perform(Action::quit);
    // In the order performed: hide comes from ghostMode and show from newTodo. The two timer
    // actions call nothing back.
    QCOMPARE(calls, (QStringList{u"hide"_s, u"show"_s, u"settings"_s, u"chat"_s, u"quit"_s}));
}

// Builds every combination of 7 states, 3 schemes and 4 bars, 84 rows. The state column is an
// index into the states array of iconReadsOnTheTray, so both lists have to keep the same order.
void TestStatusItem::iconReadsOnTheTray_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<StatusIcon::Scheme>("scheme");
    QTest::addColumn<QColor>("bar");

    // Every look of the icon: each tint, the countdown's digits and the ghost mark.
    const std::pair<const char *, int> states[] = {
        {"NOW title", 0},   {"ghost", 1},  {"running", 2}, {"last five minutes", 3},
        {"last minute", 4}, {"paused", 5}, {"break", 6},
    };
    const std::pair<const char *, StatusIcon::Scheme> schemes[] = {
        {"dark", StatusIcon::Scheme::dark},
        {"light", StatusIcon::Scheme::light},
        {"no preference", StatusIcon::Scheme::unknown},
    };
    // The desktop's scheme says nothing about its bar: GNOME's is black in either, panels follow themes
    // (xfce4-panel's dark default, GTK's light panels).
    const std::pair<const char *, QColor> bars[] = {{"black bar", QColor(Qt::black)},
                                                    {"white bar", QColor(Qt::white)},
                                                    {"dark grey bar", QColor(0x35, 0x35, 0x35)},
                                                    {"light grey bar", QColor(0xF6, 0xF5, 0xF4)}};
    for (const auto &[stateName, state] : states) {
        for (const auto &[schemeName, scheme] : schemes) {
            for (const auto &[barName, bar] : bars)
                QTest::addRow("%s, %s desktop, %s", stateName, schemeName, barName) << state << scheme << bar;
        }
    }
}

void TestStatusItem::iconReadsOnTheTray()
{
    QFETCH(int, state);
    QFETCH(StatusIcon::Scheme, scheme);
    QFETCH(QColor, bar);

    // Index 0 to 6, in the order of the names in the table. The first two turn the timer setting
    // off and stand stopped at the full length, so they show no countdown.
    const State states[] = {
        {false, false, false, 1500, false, u"Write"_s},
        {false, false, false, 1500, true, u"Write"_s},
        {true, false, true, 1499, false, {}},
        {true, false, true, 299, false, {}},
        {true, false, true, 59, false, {}},
        {true, false, false, 600, false, {}},
        {true, true, true, 299, false, {}},
    };
    const auto store = makeStore(states[state]);
    const StatusItemAppearance appearance = StatusItemAppearance::of(*store);

    // The tint is chosen without knowing the bar, so one colour has to pass on all four. The dark
    // grey has a luminance of about 0.036 and the light grey 0.914, so 3:1 leaves room only
    // between about 0.21 and 0.27.
    const double tintContrast = contrast(StatusIcon::tintColor(appearance.tint, scheme), bar);
    QVERIFY2(tintContrast >= 3.0, qPrintable(u"the tint reads at %1:1"_s.arg(tintContrast, 0, 'f', 2)));

    for (const int side : {16, 22}) {
        const QImage icon = StatusIcon::render(appearance, scheme)
                                .pixmap(side)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        // The loops below index by side, so a pixmap scaled up for a dense screen would not fit
        // them.
        QCOMPARE(icon.width(), side);
        // What the eye takes for the bar: everything reached from the icon's border through pixels that are
        // mostly clear or whose colour is below 3:1 against the bar. No solid pixel may be among them, so the
        // icon's whole outline reads (colours are compared as drawn, not the edge pixels' blend).
        const auto solid = [&](const QPoint &p) {
            return icon.pixelColor(p).alpha() >= 128;
        };
        const auto reads = [&](const QPoint &p) {
            QColor colour = icon.pixelColor(p);
            colour.setAlpha(255);
            return solid(p) && contrast(colour, bar) >= 3.0;
        };
        QList<bool> seen(side * side, false);
        QList<QPoint> open;
        for (int i = 0; i < side; ++i)
            open << QPoint(i, 0) << QPoint(i, side - 1) << QPoint(0, i) << QPoint(side - 1, i);
        int ink = 0;
        int hidden = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                ink += solid(QPoint(x, y));
        }
        while (!open.isEmpty()) {
            const QPoint p = open.takeLast();
            // The bounds test must come first: neighbours are pushed unchecked, and (-1, 0) has no
            // place in seen. A pixel that reads stops the fill like a wall.
            if (!icon.rect().contains(p) || seen[p.y() * side + p.x()] || reads(p))
                continue;
            seen[p.y() * side + p.x()] = true;
            hidden += solid(p);
            // Only the four direct neighbours: an outline whose pixels meet at their corners still
            // keeps the fill out.
            open << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
        }
        // An empty icon would hide nothing and pass the next check, so a minimum of ink is asked
        // for: more than 32 solid pixels at 16, more than 44 at 22.
        QVERIFY2(ink > side * 2, qPrintable(appearance.logLine()));
        QVERIFY2(
            hidden == 0,
            qPrintable(u"%1 px: %2 of %3 solid pixels merge into the bar"_s.arg(side).arg(hidden).arg(ink)));
    }
}

QTEST_MAIN(TestStatusItem)
#include "TestStatusItem.moc"
