/*
 * Drives FocusGuardController by hand through its two stages: a warning when a blocked application
 * is in front, then hiding it if it stays there. A fake clock, workspace, sound player and
 * notifier stand around a real FocusStore, so a test sets the time and the front application,
 * polls, and reads the effects from the fakes, the store's status text and the captured log. The
 * switch in the store's settings reaches the guard through the event loop, so tests deliver posted
 * events after changing it. The matching rule is tested apart, as a static function.
 */
#include "DebugLog.h"
#include "FakeNotifier.h"
#include "FakeSoundPlayer.h"
#include "FakeWorkspace.h"
#include "FocusGuardController.h"
#include "FocusStore.h"
#include "LogSink.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class CaptureSink final : public LogSink
{
public:
    void write(Level, const QString &category, const QString &message) override
    {
        // Tests compare whole lists of lines, so messages from other categories must stay out.
        if (category == "guard"_L1)
            lines.append(message);
    }
    QStringList lines;
};

enum class Front {
    none,
    line,
    game,
    editor,
    self,
    unnamed,
};

// Builds the same value on each call, so a test can compare what was hidden with a fresh
// application(Front::line).
RunningApplication application(Front front)
{
    switch (front) {
    case Front::line:
        return {u"jp.naver.line"_s, u"LINE"_s, 100, false, 1};
    case Front::game:
        return {u"org.example.Game"_s, u"Game"_s, 200, false, 2};
    case Front::editor:
        return {u"org.gnome.TextEditor"_s, u"Text Editor"_s, 300, false, 3};
    case Front::self:
        // Ours by process or window; it has no identifier, like most applications on X11 without one.
        return {std::nullopt, std::nullopt, 400, true, 4};
    case Front::unnamed:
        // No identifier either, and not ours: two missing identifiers are not the same application.
        return {std::nullopt, u"LINE Lite"_s, 500, false, 5};
    // setFront empties the workspace for this case and does not come here; the empty value below
    // only completes the switch.
    case Front::none:
        break;
    }
    return {};
}

struct Step
{
    // Milliseconds on the fake clock, counted from the start of the row and not from the previous
    // step.
    qint64 at;
    Front front;
    // "warn NAME", "hide NAME" or empty for a poll that does nothing visible.
    QString expected;
};

// The first entry has an identifier and a name, the second a name only, so the game can be
// recognised just by its name.
BlockedAppList blockedList()
{
    return {BlockedApp{u"jp.naver.line"_s, u"LINE"_s, u"jp.naver.line"_s, std::nullopt},
            BlockedApp{u"/usr/share/applications/game.desktop"_s, u"Game"_s, std::nullopt, std::nullopt}};
}

} // namespace

// Lets a list of steps be a test column.
Q_DECLARE_METATYPE(Step)

class TestFocusGuardController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sequence_data();
    void sequence();
    void stagesShowTheirTexts();
    void hidingIsToldOnceSeen();
    void switchingOffAndOnPollsAtOnce();
    void startsWithTheSwitch();
    void isBlocked_data();
    void isBlocked();

private:
    std::unique_ptr<FocusGuardController> makeGuard();
    void setFront(Front front);

    TestEnvironment m_environment;
    CaptureSink m_log;
    std::unique_ptr<FocusStore> m_store;
    FakeWorkspace m_workspace;
    FakeSoundPlayer m_sound;
    FakeNotifier m_notifier;
    qint64 m_now = 0;
    int m_showPanelCount = 0;
};

void TestFocusGuardController::init()
{
    // The sink is in place before the store and the guard exist, so their first lines are captured
    // too.
    DebugLog::setSink(&m_log);
    m_log.lines.clear();
    // Each test gets a new store that is not persistent, so settings from one test do not reach
    // the next.
    m_store = std::make_unique<FocusStore>(StoreFakes::shared().servicesOnSystemClock(),
                                           FocusStoreOptions{.persistent = false, .watchInbox = false});
    m_store->settings().setBlockedApps(blockedList());
    m_workspace.front.reset();
    m_workspace.hidden.clear();
    // With no answer set, hiding is announced within the poll itself; tests that check right after
    // a poll rely on this.
    m_workspace.hiddenAnswer.reset();
    m_sound.played.clear();
    m_notifier.posts.clear();
    m_now = 0;
    m_showPanelCount = 0;
}

void TestFocusGuardController::cleanup()
{
    // The guard was given a reference to this store. Each test keeps its guard in a local
    // variable, so it is already destroyed here.
    m_store.reset();
    DebugLog::setSink(nullptr);
}

// Set the switch, the clock and the front application before calling this: with the switch on, the
// guard polls while it is being constructed, and delivering the first value starts it a second
// time.
std::unique_ptr<FocusGuardController> TestFocusGuardController::makeGuard()
{
    auto guard = std::make_unique<FocusGuardController>(
        *m_store, [this] { ++m_showPanelCount; }, m_workspace, m_sound, m_notifier, [this] { return m_now; });
    // The switch's first value arrives from the event loop; no timer fires here, polls are made by hand.
    QCoreApplication::sendPostedEvents();
    return guard;
}

void TestFocusGuardController::setFront(Front front)
{
    if (front == Front::none)
        m_workspace.front.reset();
    else
        m_workspace.front = application(front);
}

void TestFocusGuardController::sequence_data()
{
    QTest::addColumn<QList<Step>>("steps");
    using enum Front;
    // Hiding needs 2500 ms since the warning, so the poll at 2400 is quiet and the one at 3200
    // hides. The wait then counts from that hiding: 3200 + 2500 = 5700, hence quiet at 5699, and
    // the next is due at 8200. The warning is not repeated in between.
    QTest::newRow("stays in front") << QList<Step>{{0, line, u"warn LINE"_s},
                                                   {800, line, {}},
                                                   {1600, line, {}},
                                                   {2400, line, {}},
                                                   {3200, line, u"hide LINE"_s},
                                                   {4000, line, {}},
                                                   {5699, line, {}},
                                                   {5700, line, u"hide LINE"_s},
                                                   {8199, line, {}},
                                                   {8200, line, u"hide LINE"_s}};
    // Looking at our own window ends the warning, and the return at 1600 starts a new one. At 4000
    // only 2400 ms have passed since then; 4100 is the first moment to hide.
    QTest::newRow("self clears") << QList<Step>{{0, line, u"warn LINE"_s},
                                                {800, self, {}},
                                                {1600, line, u"warn LINE"_s},
                                                {4000, line, {}},
                                                {4100, line, u"hide LINE"_s}};
    // Had the editor not cleared the warning, the poll at 3200 would hide instead of warning
    // again.
    QTest::newRow("unblocked clears")
        << QList<Step>{{0, line, u"warn LINE"_s}, {800, editor, {}}, {3200, line, u"warn LINE"_s}};
    QTest::newRow("none clears") << QList<Step>{
        {0, line, u"warn LINE"_s}, {800, none, {}}, {1600, line, u"warn LINE"_s}};
    // The wait belongs to one application. The game's starts at 800, so 3200 is still quiet
    // although LINE's warning is older, and 3300 hides. Going back to LINE begins with a warning
    // again.
    QTest::newRow("A then B") << QList<Step>{{0, line, u"warn LINE"_s},
                                             {800, game, u"warn Game"_s},
                                             {3200, game, {}},
                                             {3300, game, u"hide Game"_s},
                                             {4000, line, u"warn LINE"_s}};
    // Blocked through its name, which contains LINE. Its missing identifier must not make it count
    // as our own window.
    QTest::newRow("no identifier is not us")
        << QList<Step>{{0, unnamed, u"warn LINE Lite"_s}, {2500, unnamed, u"hide LINE Lite"_s}};
    QTest::newRow("ourselves never") << QList<Step>{{0, self, {}}, {3200, self, {}}};
}

void TestFocusGuardController::sequence()
{
    QFETCH(QList<Step>, steps);
    // Switch, time and front application come first, because makeGuard already carries out the
    // first step.
    m_store->settings().setIsFocusGuardEnabled(true);
    m_now = steps.first().at;
    setFront(steps.first().front);
    auto guard = makeGuard();

    int warnings = 0;
    int hidings = 0;
    for (qsizetype index = 0; index < steps.size(); ++index) {
        const Step &step = steps[index];
        m_now = step.at;
        setFront(step.front);
        const QString statusBefore = m_store->sortStatus();
        // For the first step the lines logged during makeGuard count as its own, so reading starts
        // at zero.
        const qsizetype linesBefore = index == 0 ? 0 : m_log.lines.size();
        // The first step's polls already ran when the guard started.
        if (index > 0)
            guard->checkFrontmostApplication();

        QStringList events;
        for (const QString &line : m_log.lines.mid(linesBefore)) {
            // From "stage1 warn app=LINE id=jp.naver.line" the first section keeps what follows
            // the first equals sign, the second cuts at " id", leaving "LINE". Names with a space,
            // such as LINE Lite, stay whole.
            if (line.startsWith("stage1 warn app="_L1))
                events.append(u"warn "_s + line.section(u'=', 1).section(" id"_L1, 0, 0));
            else if (line.startsWith("stage2 hide app="_L1))
                events.append(u"hide "_s + line.section(u'=', 1).section(" id"_L1, 0, 0));
        }
        // Two events in one poll would be joined by a comma and so fail, as a step allows one at
        // the most.
        QCOMPARE(events.join(u", "_s), step.expected);
        // startsWith gives a bool, which adds 0 or 1.
        warnings += step.expected.startsWith("warn"_L1);
        hidings += step.expected.startsWith("hide"_L1);
        // A quiet poll, also one that clears the warning, leaves the status text alone.
        if (step.expected.isEmpty())
            QCOMPARE(m_store->sortStatus(), statusBefore);
    }
    QCOMPARE(m_sound.played.count(u"Tink"_s), warnings);
    QCOMPARE(m_sound.played.count(u"Funk"_s), hidings);
    // The total rules out any third sound. The first row, for instance, has one warning and three
    // hidings: four sounds, four panel openings and three posts.
    QCOMPARE(m_sound.played.size(), warnings + hidings);
    QCOMPARE(m_showPanelCount, warnings + hidings);
    QCOMPARE(m_notifier.posts.size(), hidings);
    QCOMPARE(m_workspace.hidden.size(), hidings);
}

void TestFocusGuardController::stagesShowTheirTexts()
{
    m_store->settings().setIsFocusGuardEnabled(true);
    setFront(Front::line);
    auto guard = makeGuard();
    QCOMPARE(m_store->sortStatus(), u"⚠️ Focus Guard: LINE を検知（続けないで）"_s);
    QCOMPARE(m_sound.played, QStringList{u"Tink"_s});
    QCOMPARE(m_showPanelCount, 1);
    QVERIFY(m_workspace.hidden.isEmpty());
    QVERIFY(m_notifier.posts.isEmpty());

    // Exactly 2500 ms after the warning is already enough to hide.
    m_now = 2500;
    guard->checkFrontmostApplication();
    QCOMPARE(m_store->sortStatus(), u"🛡 LINE をブロックしました"_s);
    QCOMPARE(m_sound.played, (QStringList{u"Tink"_s, u"Funk"_s}));
    QCOMPARE(m_showPanelCount, 2);
    QCOMPARE(m_workspace.hidden, QList<RunningApplication>{application(Front::line)});
    QCOMPARE(m_notifier.posts,
             (QList<FakeNotifier::Post>{{u"Focus Guard"_s, u"LINE をブロックしました — NOW に戻りましょう"_s,
                                         u"kestrane.guard.block"_s}}));
    // The guard starts twice, once in its constructor and once for the delivered value, but warns
    // once: the warning from the first start is still pending at the second.
    QCOMPARE(m_log.lines, (QStringList{u"guard started"_s, u"stage1 warn app=LINE id=jp.naver.line"_s,
                                       u"guard started"_s, u"stage2 hide app=LINE id=jp.naver.line"_s}));

    // Leaving the blocked application clears the warning, said once in verbose mode.
    qputenv("KESTRANE_DEBUG", "1");
    setFront(Front::editor);
    guard->checkFrontmostApplication();
    guard->checkFrontmostApplication();
    qunsetenv("KESTRANE_DEBUG");
    // The first four lines were compared above. Two polls leave one new line, because the second
    // finds no warning left to clear.
    QCOMPARE(m_log.lines.mid(4), QStringList{u"left blocked app — clear warning"_s});

    // Without a localized name the identity stands in; the entry's name matched its identifier.
    m_store->settings().setBlockedApps({BlockedApp{u"x"_s, u"game"_s, std::nullopt, std::nullopt}});
    m_workspace.front = RunningApplication{u"org.example.Game"_s, std::nullopt, 7, false, 7};
    // The clock still reads 2500, yet this is a first warning, since the editor cleared the
    // earlier one.
    guard->checkFrontmostApplication();
    QCOMPARE(m_store->sortStatus(), u"⚠️ Focus Guard: org.example.Game を検知（続けないで）"_s);
    QCOMPARE(m_log.lines.last(), u"stage1 warn app=org.example.Game id=org.example.Game"_s);
}

void TestFocusGuardController::hidingIsToldOnceSeen()
{
    // A tiling window manager: the request to minimise changes nothing on screen.
    m_workspace.hiddenAnswer = false;
    m_store->settings().setIsFocusGuardEnabled(true);
    setFront(Front::line);
    auto guard = makeGuard();
    const auto hideAndLook = [&](qint64 at) {
        m_now = at;
        guard->checkFrontmostApplication();
        // The look at the windows comes after a real delay, so the event loop has to run a little
        // longer than that. The fake clock stands still meanwhile, so a further poll during the
        // wait would not be due to hide again.
        QTest::qWait(FocusGuardController::hideCheckDelayMilliseconds + 50);
    };
    const QList<FakeNotifier::Post> couldNotHide{
        {u"Focus Guard"_s, u"LINE を隠せませんでした — ウィンドウマネージャーが最小化しません"_s,
         u"kestrane.guard.block"_s}};

    hideAndLook(2500);
    QCOMPARE(m_workspace.hidden.size(), 1);
    QCOMPARE(m_store->sortStatus(), u"⚠️ Focus Guard: LINE を隠せませんでした"_s);
    QCOMPARE(m_notifier.posts, couldNotHide);
    // No Funk, as nothing was hidden; the panel still opens a second time to show the failure.
    QCOMPARE(m_sound.played, QStringList{u"Tink"_s});
    QCOMPARE(m_showPanelCount, 2);

    // It keeps trying, and says nothing more about it.
    m_store->setSortStatus(u"other"_s);
    // The status was just overwritten with other text, so a repeated failure message would show up
    // in the checks below.
    hideAndLook(5000);
    hideAndLook(7500);
    // One request each at 2500, 5000 and 7500: failing does not stop the attempts or change their
    // spacing.
    QCOMPARE(m_workspace.hidden.size(), 3);
    QCOMPARE(m_notifier.posts, couldNotHide);
    QCOMPARE(m_store->sortStatus(), u"other"_s);
    QCOMPARE(m_showPanelCount, 2);

    // Once a try works, the hiding is told as usual.
    m_workspace.hiddenAnswer = true;
    hideAndLook(10000);
    QCOMPARE(m_store->sortStatus(), u"🛡 LINE をブロックしました"_s);
    // One post for the failure and one for the success.
    QCOMPARE(m_notifier.posts.size(), 2);
    QCOMPARE(m_sound.played, (QStringList{u"Tink"_s, u"Funk"_s}));
    QVERIFY(
        m_log.lines.contains(u"could not hide app=LINE id=jp.naver.line: its windows stayed on screen"_s));
}

void TestFocusGuardController::switchingOffAndOnPollsAtOnce()
{
    m_store->settings().setIsFocusGuardEnabled(true);
    setFront(Front::line);
    auto guard = makeGuard();
    QVERIFY(guard->isPolling());
    QCOMPARE(m_sound.played, QStringList{u"Tink"_s});

    m_store->settings().setIsFocusGuardEnabled(false);
    // The changed setting is delivered as a posted event; until then the guard is still polling.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!guard->isPolling());
    QCOMPARE(m_log.lines.last(), u"guard stopped"_s);
    // Off: a poll changes nothing.
    m_now = 3000;
    // At 3000 the warning from time 0 would be due for hiding if the guard were still on.
    guard->checkFrontmostApplication();
    QCOMPARE(m_sound.played.size(), 1);

    // On again: the pending warning is gone, so the first poll, made at once, warns afresh.
    m_store->settings().setIsFocusGuardEnabled(true);
    QCoreApplication::sendPostedEvents();
    QVERIFY(guard->isPolling());
    // A second Tink and no hiding, though the clock is past 2500: switching off dropped the old
    // warning.
    QCOMPARE(m_sound.played, (QStringList{u"Tink"_s, u"Tink"_s}));
    QVERIFY(m_workspace.hidden.isEmpty());
}

void TestFocusGuardController::startsWithTheSwitch()
{
    setFront(Front::line);
    {
        // The inner scope destroys this guard before the next one is built on the same store and
        // fakes.
        auto guard = makeGuard();
        QVERIFY(!guard->isPolling());
        QCOMPARE(m_log.lines, QStringList{u"guard stopped"_s});
        QVERIFY(m_sound.played.isEmpty());
    }
    // Cleared so that the count of starts below covers the second guard alone.
    m_log.lines.clear();
    m_store->settings().setIsFocusGuardEnabled(true);
    // Construction polls at once; the first delivered value starts the timer again.
    auto guard = std::make_unique<FocusGuardController>(
        *m_store, [this] { ++m_showPanelCount; }, m_workspace, m_sound, m_notifier, [this] { return m_now; });
    // Built without makeGuard, because this check has to fall between construction and the first
    // delivered value.
    QCOMPARE(m_sound.played, QStringList{u"Tink"_s});
    QCoreApplication::sendPostedEvents();
    QVERIFY(guard->isPolling());
    QCOMPARE(m_log.lines.count(u"guard started"_s), 2);
    // The second start adds no sound, since LINE was already warned about.
    QCOMPARE(m_sound.played.size(), 1);
}

void TestFocusGuardController::isBlocked_data()
{
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("entryBundle"); // null: absent
    QTest::addColumn<QString>("appName");     // null: absent
    QTest::addColumn<QString>("appBundle");   // null: absent
    QTest::addColumn<bool>("blocked");

    // A null string means absent, while an empty one is a present but empty value; the last rows
    // depend on the difference.
    const QString none;
    QTest::newRow("name equals") << u"LINE"_s << none << u"LINE"_s << u"jp.naver.line.desktop"_s << true;
    // "Pipeline" contains "line": names match as substrings, whatever the case.
    QTest::newRow("name inside name") << u"LINE"_s << none << u"Pipeline Viewer"_s << none << true;
    QTest::newRow("name inside identifier") << u"line"_s << none << u"Chat"_s << u"JP.NAVER.LINE"_s << true;
    QTest::newRow("name trimmed") << u" \n LINE\t"_s << none << u"line"_s << none << true;
    // Sharing the letters "lin" is not enough; the whole entry name has to occur.
    QTest::newRow("no part of name") << u"LINE"_s << none << u"Linux Terminal"_s << u"org.linux.term"_s
                                     << false;
    // Containment works one way: the application's text must contain the entry's name, not the
    // reverse.
    QTest::newRow("entry longer than app") << u"LINE Messenger"_s << none << u"LINE"_s << none << false;
    QTest::newRow("identifier any case")
        << u"Chat"_s << u"org.example.Chat"_s << u"Talk"_s << u"ORG.EXAMPLE.CHAT"_s << true;
    // A differing identifier does not end the search; the name is still tried, and "Chat Pro"
    // contains "Chat".
    QTest::newRow("identifier entry also by name")
        << u"Chat"_s << u"org.example.Chat"_s << u"Chat Pro"_s << u"com.other"_s << true;
    QTest::newRow("identifier differs, name differs")
        << u"Chat"_s << u"org.example.Chat"_s << u"Talk"_s << u"com.other"_s << false;
    // Trimmed, this name is empty, and an empty text is contained in every other. It must match
    // nothing, or one blank entry would block all applications.
    QTest::newRow("blank name no identifier") << u"  \n "_s << none << u"LINE"_s << u"  "_s << false;
    QTest::newRow("empty identifier is no identifier") << u""_s << u""_s << none << none << false;
    QTest::newRow("app without name or identifier") << u"LINE"_s << none << none << none << false;
}

void TestFocusGuardController::isBlocked()
{
    QFETCH(QString, entryName);
    QFETCH(QString, entryBundle);
    QFETCH(QString, appName);
    QFETCH(QString, appBundle);
    QFETCH(bool, blocked);
    // Turns null into an absent value but keeps an empty string as it is, so that rows can test
    // both.
    const auto optional = [](const QString &text) {
        return text.isNull() ? std::nullopt : std::optional(text);
    };
    const BlockedApp entry{u"id"_s, entryName, optional(entryBundle), std::nullopt};
    const RunningApplication app{optional(appBundle), optional(appName), 1, false, 1};
    const BlockedApp unrelated{u"other"_s, u"Unrelated"_s, u"org.unrelated"_s, std::nullopt};
    QCOMPARE(FocusGuardController::isBlocked(app, {entry}), blocked);
    // A match in a later entry counts too, so the first entry alone does not decide.
    QCOMPARE(FocusGuardController::isBlocked(app, {unrelated, entry}), blocked);
    QVERIFY(!FocusGuardController::isBlocked(app, {}));
}

// Provides the QCoreApplication that posted events and timers need, without a display.
QTEST_GUILESS_MAIN(TestFocusGuardController)
#include "TestFocusGuardController.moc"
