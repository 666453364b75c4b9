/*
 * Checks how the store's state is loaded, corrected, saved and kept when something fails, from the
 * bytes in storage up to the values the store's parts report. Most tests build a StoreHarness,
 * whose constructor already loads a store, then change the store and look at the harness's
 * storage, keychain, notifier and clock. A test that needs a special storage or keychain state
 * sets it on the harness and calls `reload()`, which loads again from the same storage. Keychain
 * requests stay open until `finishAll()`, so a test decides what happens before the answer
 * arrives.
 */
#include "ApiKeySetting.h"
#include "CapturingLogSink.h"
#include "DataRows.h"
#include "JsonValues.h"
#include "LogTexts.h"
#include "PomodoroCountdown.h"
#include "SavedSettings.h"
#include "SavedState.h"
#include "StoreHarness.h"
#include "StorePersistence.h"
#include "StoreProperty.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// Runs `onNotify` when the property's NOTIFY signal it is connected to goes out.
class NotifyProbe : public QObject
{
    Q_OBJECT

public:
    // Has to be set before the signal can go out, since calling an empty `std::function` throws.
    std::function<void()> onNotify;

public Q_SLOTS:
    // A declared slot rather than a lambda, because `settersSaveAndPublish` knows the signal only
    // as a `QMetaMethod` at run time, and that form of `connect` needs a slot found through the
    // meta-object.
    void notified() { onNotify(); }
};

// Qt Test runs the private slots in the order of declaration and calls a slot ending in `_data`
// first, to fill the table for the test of the same name. Tests that need a store build their own
// harness, so a store's state does not pass from one test or row to the next.
class TestSavedState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchSeedsAndWritesNothing();
    void minimalDocumentLoadsDefaults();
    void undecodableDocumentIsSetAside_data();
    void undecodableDocumentIsSetAside();
    void failedSetAsideTurnsSavingOff();
    void unreadableSettingsAreNoFirstLaunch();
    void storedFormsAreKept_data();
    void storedFormsAreKept();
    void exactDatesAreWrittenAsRead();
    void streamedDocumentIsTheSame();
    void failedSaveIsShownUntilASaveSucceeds();
    void loadCorrectsValues_data();
    void loadCorrectsValues();
    void blockedAppsMigration_data();
    void blockedAppsMigration();
    void nowIdRepair_data();
    void nowIdRepair();
    void listRulesRepair_data();
    void listRulesRepair();
    void launchAtLoginIsNotTakenFromTheDocument();
    void everyFieldRoundTrips();
    void everySettingIsAPropertyOfItsPart();
    void documentForm();
    void settersSaveAndPublish_data();
    void settersSaveAndPublish();
    void persistenceOffTouchesNothing();
    void legacyKeyMovesToKeychain();
    void legacyKeyStaysWhenKeychainFails();
    void keychainIsReadOnEveryPath_data();
    void keychainIsReadOnEveryPath();
    void keyWritesEndWithTheLastValue();
    void keyTheKeyringRefusesIsShownAsNotSaved();
    void keyTypedDuringReadWins();

private:
    // A member, so it exists before the first test runs and goes away after the last one.
    TestEnvironment m_environment;
};

namespace {

// The two keys here are the required ones; `undecodableDocumentIsSetAside_data` shows that leaving
// out either makes the document undecodable. `extra` is pasted before the closing brace and so
// must begin with a comma: `,"mediumGoal":7` gives
// `{"tasks":[],"isHardPinned":true,"mediumGoal":7}`.
QByteArray minimalDocument(const QByteArray &extra = {})
{
    return R"({"tasks":[],"isHardPinned":true)" + extra + "}";
}

// As in `minimalDocument`, `extra` must begin with a comma. A done task gets no `completedAt`, and
// the fields left out rely on the decoder's defaults.
QByteArray taskJson(const char *id, bool done = false, const QByteArray &extra = {})
{
    return R"({"id":")" + QByteArray(id) + R"(","title":"T","createdAt":1,"isDone":)" +
           (done ? "true" : "false") + extra + "}";
}

// The status both after a write that failed and after a change made while saving is off for the
// whole run.
const QString kNotSavedText =
    u"⚠️ 保存できませんでした（変更はディスクにありません）"_s;

// Ids as text for building JSON by hand; `nowIdRepair` turns them into `QUuid` before comparing,
// so letter case plays no part there.
const char *kA = "AAAAAAAA-0000-0000-0000-000000000001";
const char *kB = "AAAAAAAA-0000-0000-0000-000000000002";
const char *kC = "AAAAAAAA-0000-0000-0000-000000000003";

// Bytes that do not parse give an empty object, in which any "does not contain" check holds. The
// size and value checks next to those are what prove there was a document.
QJsonObject parsedDocument(const StoreHarness &harness)
{
    return QJsonDocument::fromJson(harness.document()).object();
}

// The example state doubles as the sign that nothing was taken from a document. A failing
// `QCOMPARE` returns from this helper alone: the test counts as failed, but the caller runs on.
void verifySeed(FocusStore &store)
{
    QCOMPARE(store.taskList().tasks().size(), 2);
    QCOMPARE(store.taskList().tasks().at(0).title, u"今やることをここに固定"_s);
    QCOMPARE(store.taskList().tasks().at(1).title, u"忘れたくない小タスクを追加"_s);
    QCOMPARE(store.taskList().activeTaskID(), store.taskList().tasks().at(0).id);
    QCOMPARE(store.settings().mediumGoal(), u"今週の軸を決める"_s);
}

} // namespace

// The example tasks and goal live in memory until the first change, so a launch without any change
// leaves storage empty.
void TestSavedState::firstLaunchSeedsAndWritesNothing()
{
    StoreHarness harness;

    verifySeed(harness.store());
    // 25 minutes of work, the default, times 60.
    QCOMPARE(harness->countdown().remainingSeconds(), 1500);
    QCOMPARE(harness.storage.writeCount, 0);
    QVERIFY(harness.storage.values.isEmpty());

    // One change makes one write, and that write holds a complete document that decodes.
    harness->settings().setMediumGoal(u"Ship"_s);
    QCOMPARE(harness.storage.writeCount, 1);
    QCOMPARE(SavedState::decode(harness.document())->mediumGoal, u"Ship"_s);
}

// Absent keys take their defaults, which are not the example state of a first launch: no tasks, no
// active task and an empty goal.
void TestSavedState::minimalDocumentLoadsDefaults()
{
    StoreHarness harness(true, minimalDocument());
    FocusStore &store = harness.store();

    QVERIFY(store.taskList().tasks().isEmpty());
    QCOMPARE(store.taskList().activeTaskID(), std::nullopt);
    QCOMPARE(store.settings().mediumGoal(), QString());
    QVERIFY(store.settings().isHardPinned());
    QVERIFY(!store.settings().isTodoListHidden());
    QVERIFY(!store.settings().isFocusGuardEnabled());
    // The list for a document with no key for blocked apps at all. A stored empty list stays empty
    // instead, as `blockedAppsMigration_data` shows.
    const BlockedAppList line{
        BlockedApp{u"jp.naver.line.mac"_s, u"LINE"_s, u"jp.naver.line.mac"_s, std::nullopt}};
    QCOMPARE(store.settings().blockedApps(), line);
    QCOMPARE(store.settings().selectedAIProvider(), AIProvider::openRouter);
    QCOMPARE(store.settings().openRouterModel(), u"~anthropic/claude-sonnet-latest"_s);
    QVERIFY(!store.settings().codexIntegrationEnabled() && !store.settings().chatGPTIntegrationEnabled());
    QVERIFY(!store.settings().ollamaIntegrationEnabled());
    QCOMPARE(store.settings().ollamaBaseURL(), u"http://localhost:11434"_s);
    QVERIFY(!store.settings().autoSortAfterAdding());
    QVERIFY(!store.settings().isCompletedSectionExpanded());
    QVERIFY(store.settings().isDeferredSectionExpanded());
    QVERIFY(!store.settings().isQuadrantBoardVisible());
    QCOMPARE(store.countdown().workDurationMinutes(), 25);
    QCOMPARE(store.countdown().breakDurationMinutes(), 5);
    QCOMPARE(store.countdown().remainingSeconds(), 1500);
    QVERIFY(store.countdown().sprintNudgesEnabled());
    QVERIFY(store.countdown().alwaysShowMenubarTimer());
    // Defaults filled in while loading are not written back.
    QCOMPARE(harness.storage.writeCount, 0);
}

// Each row breaks one rule of the decoder: a required key, a type, a range or a known name. One
// bad value refuses the whole document; the rest of it is not loaded around the fault.
void TestSavedState::undecodableDocumentIsSetAside_data()
{
    QTest::addColumn<QByteArray>("document");

    addDataRow("isHardPinned missing", QByteArray(R"({"tasks":[]})"));
    addDataRow("tasks missing", QByteArray(R"({"isHardPinned":true})"));
    addDataRow("tasks null", QByteArray(R"({"tasks":null,"isHardPinned":true})"));
    // Names are matched with their exact letter case, and the spelling of the C++ enumerator is
    // not the stored one.
    addDataRow("provider in the wrong case", minimalDocument(R"(,"selectedAIProvider":"openRouter")"));
    addDataRow("not JSON", QByteArray("{\"tasks\":["));
    addDataRow("not an object", QByteArray("[]"));
    addDataRow("Boolean as number", QByteArray(R"({"tasks":[],"isHardPinned":1})"));
    addDataRow("fractional minutes", minimalDocument(R"(,"workDurationMinutes":2.5)"));
    // 1e20 is above the largest signed 64-bit number, about 9.2e18, so it cannot be read as an
    // integer. A number that fits, such as 5000000000, decodes and is limited afterwards; see
    // `loadCorrectsValues_data`.
    addDataRow("minutes beyond 64 bits", minimalDocument(R"(,"breakDurationMinutes":1e20)"));
    addDataRow("unknown quadrant",
               "{\"tasks\":[" + taskJson(kA, false, R"(,"quadrant":"soon")") + "],\"isHardPinned\":true}");
    addDataRow("blocked app without name", minimalDocument(R"(,"blockedApps":[{"id":"x"}])"));
    addDataRow("legacy names not strings", minimalDocument(R"(,"blockedAppNames":[1])"));
    addDataRow("goal as number", minimalDocument(R"(,"mediumGoal":7)"));
}

// A refused document is copied aside byte for byte before the store starts from the example state,
// so a later save cannot destroy the user's data.
void TestSavedState::undecodableDocumentIsSetAside()
{
    QFETCH(QByteArray, document);
    // A marker in the document shows that none of its content reaches the log.
    document.replace("\"tasks\"", "\"secretMarker\":\"sk-9f3a\",\"tasks\"");
    // Made before the harness, because the harness loads the document in its constructor and the
    // lines to check are logged during that load.
    CapturingLogSink log;
    StoreHarness harness(true, document);

    verifySeed(harness.store());
    QCOMPARE(harness.storage.setAsideCopies.size(), 1);
    QCOMPARE(harness.storage.setAsideCopies.first().bytes, document);
    // The copy carries the time of the harness's clock, which makes it comparable here.
    QCOMPARE(harness.storage.setAsideCopies.first().when, harness.clock.now());

    // With the copy made, saving is on: the first change replaces the refused document with one
    // that decodes and leaves the copy as it was.
    harness->settings().setMediumGoal(u"after"_s);
    QVERIFY(SavedState::decode(harness.document()));
    QCOMPARE(harness.storage.setAsideCopies.first().bytes, document);

    bool loggedFailure = false;
    // `std::as_const` keeps the range loop from detaching a shared Qt container.
    for (const CapturingLogSink::Line &line : std::as_const(log.lines)) {
        QVERIFY(!line.message.contains(u"sk-9f3a"_s));
        loggedFailure = loggedFailure || (line.category == u"store"_s && line.level == LogSink::Level::error);
    }
    QVERIFY(loggedFailure);
}

// Without a copy, the stored bytes are the only ones there are, so the store must not write over
// them for the rest of the run, even though it goes on working in memory.
void TestSavedState::failedSetAsideTurnsSavingOff()
{
    const QByteArray document(R"({"tasks":[]})");
    StoreHarness harness;
    // The harness has already loaded once from empty storage. The document and the failure are put
    // in place after that and take effect with `reload()`; the write count starts from zero so
    // that it covers the reload and what follows.
    harness.storage.values.insert(QString(StorePersistence::storageKey), document);
    harness.storage.failSetAside = true;
    harness.storage.writeCount = 0;
    harness.reload();

    verifySeed(harness.store());
    // Two changes of different parts, a setting and the task list, since both must respect that
    // saving is off.
    harness->settings().setMediumGoal(u"after"_s);
    harness->addTask(u"more"_s);
    QCOMPARE(harness.storage.writeCount, 0);
    QCOMPARE(harness.document(), document);
    // The changes hold in memory, so the status has to say that they are not on disk.
    QCOMPARE(harness->sortStatus(), kNotSavedText);
}

// A failed read differs from finding no document: there may be data that could not be seen. The
// store therefore starts empty instead of with examples, and writes nothing for the whole run.
void TestSavedState::unreadableSettingsAreNoFirstLaunch()
{
    const QByteArray document = minimalDocument(R"(,"mediumGoal":"stored")");
    StoreHarness harness;
    harness.storage.values.insert(QString(StorePersistence::storageKey), document);
    harness.storage.readFailureText = u"/home/u/.config/Kestrane/Kestrane.conf cannot be read"_s;
    harness.storage.writeCount = 0;
    harness.keychain.secret = u"sk-kept"_s;
    // Created after the first load of the harness, so it captures the lines of the reload and not
    // those of the construction.
    const CapturingLogSink log;
    harness.reload();
    // The stored key arrives only now. It has its own path through the keychain and is loaded
    // although the settings cannot be read.
    harness.keychain.finishAll();

    // Told at once, and neither the example tasks nor the example goal: nothing of a first launch.
    QCOMPARE(
        harness->sortStatus(),
        u"⚠️ 設定ファイルを読み込めませんでした（変更は保存されません）"_s);
    QCOMPARE(harness.notifier.posts.size(), 1);
    QCOMPARE(harness.notifier.posts.first().identifier, u"kestrane.storage.load"_s);
    QVERIFY(harness->taskList().tasks().isEmpty());
    QCOMPARE(harness->settings().mediumGoal(), QString());
    QCOMPARE(harness->apiKey().apiKeyOverride(), u"sk-kept"_s);
    // Comparing the whole filtered list also proves that the store logged this once and nothing
    // else.
    QCOMPARE(
        logTexts(log).filter(u"store "_s),
        QStringList{u"store error: saved state cannot be read (/home/u/.config/Kestrane/Kestrane.conf "
                    u"cannot be read); starting without it, and changes will not be saved in this run"_s});

    // Changes are accepted in memory, but the document and the write count stay as they were, and
    // the text about the load gives way to the one about saving.
    harness->addTask(u"new"_s);
    harness->settings().setMediumGoal(u"new goal"_s);
    QCOMPARE(harness.storage.writeCount, 0);
    QCOMPARE(harness.document(), document);
    // No bytes were read, so there is nothing to copy aside.
    QVERIFY(harness.storage.setAsideCopies.isEmpty());
    QCOMPARE(harness->sortStatus(), kNotSavedText);
}

// `form` is what the storage reports about the value beside its bytes, `loads` tells whether the
// content reaches the store, and an empty `status` stands for a load that neither warns nor keeps
// a copy.
void TestSavedState::storedFormsAreKept_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<StateStorage::ValueForm>("form");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("status");

    const QByteArray readable = minimalDocument(R"(,"mediumGoal":"stored")");
    // Loading and setting aside do not exclude each other: a repeated value that decodes is used,
    // and a copy is kept and announced all the same.
    addDataRow(
        "stored twice, the last one readable", readable, StateStorage::ValueForm::repeated, true,
        u"⚠️ 保存データが重複していました（Kestrane.State.v1.copy-1 に退避しました）"_s);
    addDataRow(
        "stored twice, the last one unreadable", QByteArray("{"), StateStorage::ValueForm::repeated, false,
        u"⚠️ 保存データが重複していました（Kestrane.State.v1.copy-1 に退避しました）"_s);
    // A hand edit is not decoded even when its text happens to be a document.
    addDataRow(
        "a hand edit", readable, StateStorage::ValueForm::foreign, false,
        u"⚠️ 保存データを読み込めませんでした（Kestrane.State.v1.copy-1 に退避しました）"_s);
    addDataRow(
        "undecodable", QByteArray("[]"), StateStorage::ValueForm::own, false,
        u"⚠️ 保存データを読み込めませんでした（Kestrane.State.v1.copy-1 に退避しました）"_s);
    // Nothing in it to lose: a first launch, told nothing, that saves.
    addDataRow("empty", QByteArray(""), StateStorage::ValueForm::own, false, QString());
}

void TestSavedState::storedFormsAreKept()
{
    QFETCH(QByteArray, stored);
    QFETCH(StateStorage::ValueForm, form);
    QFETCH(bool, loads);
    QFETCH(QString, status);
    StoreHarness harness;
    // Bytes and form are stored under the same key and must both be there before `reload()` reads
    // them.
    harness.storage.values.insert(QString(StorePersistence::storageKey), stored);
    harness.storage.forms.insert(QString(StorePersistence::storageKey), form);
    harness.reload();

    // `verifySeed` also covers the empty value, which starts like a first launch.
    if (loads)
        QCOMPARE(harness->settings().mediumGoal(), u"stored"_s);
    else
        verifySeed(harness.store());
    QCOMPARE(harness->sortStatus(), status);
    if (status.isEmpty()) {
        QVERIFY(harness.storage.setAsideCopies.isEmpty());
        QVERIFY(harness.notifier.posts.isEmpty());
    } else {
        QCOMPARE(harness.storage.setAsideCopies.size(), 1);
        // The copy holds the stored bytes unchanged, whether or not they could be decoded.
        QCOMPARE(harness.storage.setAsideCopies.first().bytes, stored);
        QCOMPARE(harness.notifier.posts.size(), 1);
        QCOMPARE(harness.notifier.posts.first().identifier, u"kestrane.storage.load"_s);
        // The notification gives the full place of the copy, where the status line has room for
        // its name alone.
        QVERIFY(harness.notifier.posts.first().body.contains(u"/memory/Kestrane.State.v1.copy-1"_s));
    }

    // Once kept, the first change saves.
    harness->settings().setMediumGoal(u"after"_s);
    QCOMPARE(SavedState::decode(harness.document())->mediumGoal, u"after"_s);
    // The save after the load makes no second copy: the count stays at 1, or at 0 for the empty
    // value.
    QCOMPARE(harness.storage.setAsideCopies.size(), status.isEmpty() ? 0 : 1);
}

// Saving rewrites the whole document, so dates of tasks nobody touched pass through a double and
// back on each save. Rounding them to milliseconds on the way would change them: .123456 would
// become .123.
void TestSavedState::exactDatesAreWrittenAsRead()
{
    // As another encoder writes them: every digit a double holds. The first task stays as it is, the
    // second is completed, so its completion date is new; its creation date stays.
    const QByteArray document =
        R"({"tasks":[{"id":"AAAAAAAA-0000-0000-0000-000000000001","title":"kept","isDone":true,)"
        R"("createdAt":786000000.123456,"completedAt":786000100.000001,"isExpanded":false,)"
        R"("isDeferred":false,"quadrant":"notUrgentNotImportant"},)"
        R"({"id":"AAAAAAAA-0000-0000-0000-000000000002","title":"changed","isDone":false,)"
        R"("createdAt":786000000.987654321,"isExpanded":false,"isDeferred":false,)"
        R"("quadrant":"notUrgentNotImportant"}],"isHardPinned":true})";
    StoreHarness harness(true, document);
    // Completing the second task causes the save. The first task is written again without having
    // changed.
    harness->taskList().toggleDone(harness->taskList().tasks().at(1).id);
    const QByteArray saved = harness.document();

    QVERIFY2(saved.contains(R"("createdAt":786000000.123456,"completedAt":786000100.000001,)"),
             saved.constData());
    // Doubles near 786000000 lie about 0.00000012 apart, so the last digits of .987654321 cannot
    // be held. The shorter .9876543 names the same double, and that is what is written.
    QVERIFY2(saved.contains(R"("createdAt":786000000.9876543,)"), saved.constData());
    // A date set now keeps today's millisecond form.
    const double completed = QJsonDocument::fromJson(saved)[u"tasks"_s][1][u"completedAt"_s].toDouble();
    QCOMPARE(completed, JsonValues::dateToJson(harness.clock.now()));
}

// `encode` exists in two forms, one writing to a device and one returning the bytes. Their results
// must agree to the byte, or the stored document would depend on the way it was written.
void TestSavedState::streamedDocumentIsTheSame()
{
    // Long enough to be written in many pieces, with titles that need escaping across their edges.
    SavedState state;
    for (int i = 0; i < 3000; ++i) {
        // The run of 0 to 96 x's varies the length of the titles, so the edges between pieces fall
        // at different places: inside an escape for the newline, quote or tab, or inside the three
        // UTF-8 bytes of the kanji.
        TaskItem task = TaskItem::make(u"行 "_s + QString::number(i) + u"\n\"\t"_s + QString(i % 97, u'x'),
                                       QDateTime::fromMSecsSinceEpoch(1'715'000'000'123 + i, Qt::UTC));
        state.tasks.append(task);
    }
    state.mediumGoal = u"goal"_s;
    QBuffer streamed;
    streamed.open(QIODevice::WriteOnly);
    QVERIFY(state.encode(streamed));
    // Guards the test itself: with a document under 262144 bytes, too few edges would be crossed
    // for the comparison to prove much. 3000 tasks reach it at about 88 bytes each.
    QVERIFY(streamed.data().size() > 4 * 64 * 1024);
    QCOMPARE(streamed.data(), state.encode());
}

// The warning belongs to the unsaved state, not to a single change: other texts may cover it for a
// while, but it returns until a write succeeds.
void TestSavedState::failedSaveIsShownUntilASaveSucceeds()
{
    StoreHarness harness(true, minimalDocument());
    const CapturingLogSink log;
    harness.storage.failWrites = true;

    // The task stays in the list although its save failed; the successful save further down writes
    // it.
    harness->addTask(u"first"_s);
    QCOMPARE(harness->sortStatus(), kNotSavedText);
    // A flash of a later change gives way to the warning when that change fails to save as well.
    harness->taskList().deleteTask(harness->taskList().tasks().first().id);
    QCOMPARE(harness->sortStatus(), kNotSavedText);
    // The deletion can still be undone, although the warning has taken the place of its status
    // text.
    QVERIFY(harness->taskList().pendingUndo().has_value());
    harness->taskList().undo();
    QCOMPARE(harness->sortStatus(), kNotSavedText);
    // A flash that saves nothing shows for its six seconds; the clearing brings the warning back.
    harness->flashStatus(u"休憩タイマーをセットしました"_s);
    // Fires the clearing directly instead of waiting for the time to pass.
    QVERIFY(harness.fireStatusClearing());
    QCOMPARE(harness->sortStatus(), kNotSavedText);
    QVERIFY(!harness->taskList().pendingUndo().has_value());
    // Adding, deleting and undoing all failed to save, yet the log has one line for the whole run
    // of failures.
    QCOMPARE(QStringList(log.messages(u"store"_s)).filter(u"could not be written"_s).size(), 1);

    // The next change that can be written saves everything, the earlier changes too.
    harness.storage.failWrites = false;
    harness->settings().setMediumGoal(u"goal"_s);
    // The success removes the warning at once, without waiting for a clearing.
    QCOMPARE(harness->sortStatus(), QString());
    const std::optional<SavedState> saved = SavedState::decode(harness.document());
    QCOMPARE(saved->mediumGoal, u"goal"_s);
    QCOMPARE(TaskFixture::describe(saved->tasks), u"first"_s);

    // A text written meanwhile by someone else is not taken away by the success.
    harness.storage.failWrites = true;
    // The failing change puts up the warning and the next line covers it with another text. The
    // success may remove its own warning, but must leave a text it did not write.
    harness->settings().setIsHardPinned(false);
    harness->setSortStatus(u"整列中..."_s);
    harness.storage.failWrites = false;
    harness->settings().setIsHardPinned(true);
    QCOMPARE(harness->sortStatus(), u"整列中..."_s);
}

// Values that decode but lie outside their range are moved to the nearest limit instead of
// refusing the document. The rows show 1 to 90 for work minutes and 1 to 30 for break minutes.
void TestSavedState::loadCorrectsValues_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("work");
    QTest::addColumn<int>("breakMinutes");
    QTest::addColumn<QString>("model");

    const QString defaultModel = u"~anthropic/claude-sonnet-latest"_s;
    addDataRow("work 0", QByteArray(R"(,"workDurationMinutes":0)"), 1, 5, defaultModel);
    addDataRow("work 500", QByteArray(R"(,"workDurationMinutes":500)"), 90, 5, defaultModel);
    addDataRow("break -3", QByteArray(R"(,"breakDurationMinutes":-3)"), 25, 1, defaultModel);
    addDataRow("break 45", QByteArray(R"(,"breakDurationMinutes":45,"workDurationMinutes":40)"), 40, 30,
               defaultModel);
    // Beyond 32 bits but within 64, so the document still decodes and the limits apply: 5000000000
    // becomes 90 and -5000000000 becomes 1.
    addDataRow("minutes beyond int",
               QByteArray(R"(,"workDurationMinutes":5000000000,"breakDurationMinutes":-5000000000)"), 90, 1,
               defaultModel);
    // Two retired ids are replaced by the default model. Any other text is the user's choice and
    // stays, even an empty one, which is not the same as a missing key.
    addDataRow("retired auto model", QByteArray(R"(,"openRouterModel":"openrouter/auto")"), 25, 5,
               defaultModel);
    addDataRow("retired free model", QByteArray(R"(,"openRouterModel":"deepseek/deepseek-chat-v3.1:free")"),
               25, 5, defaultModel);
    addDataRow("retired id in other case stays", QByteArray(R"(,"openRouterModel":"OpenRouter/Auto")"), 25, 5,
               u"OpenRouter/Auto"_s);
    addDataRow("empty model stays", QByteArray(R"(,"openRouterModel":"")"), 25, 5, QString());
    addDataRow("current model stays", QByteArray(R"(,"openRouterModel":"x/y")"), 25, 5, u"x/y"_s);
}

void TestSavedState::loadCorrectsValues()
{
    QFETCH(QByteArray, extra);
    QFETCH(int, work);
    StoreHarness harness(true, minimalDocument(extra));

    QCOMPARE(harness->countdown().workDurationMinutes(), work);
    QTEST(harness->countdown().breakDurationMinutes(), "breakMinutes");
    // The countdown must start from the corrected minutes, not the stored ones: a stored 500
    // becomes 90, which gives 5400 seconds.
    QCOMPARE(harness->countdown().remainingSeconds(), work * 60);
    QTEST(harness->settings().openRouterModel(), "model");
    // Corrections stay in memory until the next change; loading alone does not write.
    QCOMPARE(harness.storage.writeCount, 0);
}

// The order in which the list is found: `blockedApps` if the key is present, even when empty, then
// the older `blockedAppNames`, and the default entry when neither is there.
void TestSavedState::blockedAppsMigration_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("ids");

    addDataRow("neither key: the default", QByteArray(), QStringList{u"jp.naver.line.mac"_s});
    // Repeated names are carried over as they are, so two entries share one id.
    addDataRow("names, one twice", QByteArray(R"(,"blockedAppNames":["Slack","Slack"])"),
               QStringList{u"Slack"_s, u"Slack"_s});
    addDataRow("empty names", QByteArray(R"(,"blockedAppNames":[])"), QStringList());
    addDataRow("empty list wins over names", QByteArray(R"(,"blockedApps":[],"blockedAppNames":["Slack"])"),
               QStringList());
}

void TestSavedState::blockedAppsMigration()
{
    QFETCH(QByteArray, extra);
    QFETCH(QStringList, ids);
    StoreHarness harness(true, minimalDocument(extra));

    QStringList loaded;
    for (const BlockedApp &app : harness->settings().blockedApps()) {
        loaded.append(app.id);
        // An old name serves as both id and name and has no bundle identifier. The default entry
        // is left out because its name differs from its id and it does have an identifier.
        if (app.id != u"jp.naver.line.mac"_s) {
            QCOMPARE(app.name, app.id);
            QCOMPARE(app.bundleIdentifier, std::nullopt);
        }
    }
    QCOMPARE(loaded, ids);
}

// The stored active task is replaced when it is deferred. An id whose task is done, or is not in
// the list at all, is kept. An empty `expected` stands for no active task.
void TestSavedState::nowIdRepair_data()
{
    QTest::addColumn<QByteArray>("tasks");
    QTest::addColumn<QByteArray>("active");
    QTest::addColumn<QString>("expected");

    const QByteArray deferredA = taskJson(kA, false, R"(,"isDeferred":true)");
    // A is deferred and B is done, so the search goes on to C. That C is a subtask, and of a done
    // task, does not rule it out.
    addDataRow("deferred: the first open task, a subtask",
               deferredA + "," + taskJson(kB, true) + "," +
                   taskJson(kC, false, R"(,"parentID":")" + QByteArray(kB) + "\""),
               QByteArray(kA), QString::fromLatin1(kC));
    addDataRow("deferred, nothing open: none", deferredA, QByteArray(kA), QString());
    addDataRow("done task: kept", taskJson(kA, true) + "," + taskJson(kB), QByteArray(kA),
               QString::fromLatin1(kA));
    addDataRow("missing task: kept", taskJson(kB), QByteArray(kA), QString::fromLatin1(kA));
}

void TestSavedState::nowIdRepair()
{
    QFETCH(QByteArray, tasks);
    QFETCH(QByteArray, active);
    QFETCH(QString, expected);
    StoreHarness harness(true, "{\"tasks\":[" + tasks + "],\"isHardPinned\":false,\"activeTaskID\":\"" +
                                   active + "\"}");

    QCOMPARE(harness->taskList().tasks().isEmpty(), false);
    // An empty text must become `nullopt` here: a `QUuid` made from it would be a null id, which
    // is not equal to having no active task.
    QCOMPARE(harness->taskList().activeTaskID(),
             expected.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(expected)));
    QVERIFY(!harness->settings().isHardPinned());
}

// Task lists in the text form of `TaskFixture`: `>` names the parent and `~` marks a deferred
// task, with `@` and a number following it. `repairs` is the number of log lines expected, one for
// each task that was changed.
void TestSavedState::listRulesRepair_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<int>("repairs");

    addDataRow("a list that keeps the rules", u"A+ a>A! B~@1 b>B~@1"_s, u"A+ a>A! B~@1 b>B~@1"_s, 0);
    // Both tasks stay. The later one gets a new id, which the text form does not show but the set
    // of ids in `listRulesRepair` does.
    addDataRow("repeated id", u"A B A!"_s, u"A B A!"_s, 1);
    addDataRow("repeated parent id: the subtask stays with the first", u"A+ A a>A"_s, u"A+ A a>A"_s, 1);
    addDataRow("missing parent", u"a>X B"_s, u"a B"_s, 1);
    addDataRow("its own parent", u"a>a"_s, u"a"_s, 1);
    // The list is two levels deep at most. The parent of c is itself a subtask, so c moves to the
    // top level rather than under A; b keeps its valid parent A.
    addDataRow("a subtask of a subtask", u"A b>A c>b"_s, u"A b>A c"_s, 1);
    // Neither a nor b has a top-level parent, so both lose theirs. That makes two repairs, against
    // one in the row above.
    addDataRow("a cycle", u"a>b b>a"_s, u"a b"_s, 2);
    // The parent decides whether its family is deferred. Here the subtask loses the mark along
    // with its number; in the next row it takes over `~@3` from A.
    addDataRow("a deferred subtask of an open task", u"A a>A~@2"_s, u"A a>A"_s, 1);
    addDataRow("an open subtask of a deferred task", u"A~@3 a>A"_s, u"A~@3 a>A~@3"_s, 1);
}

void TestSavedState::listRulesRepair()
{
    QFETCH(QString, stored);
    QFETCH(int, repairs);
    SavedState document;
    // Kept for the comparison of ids below, because the first task must keep the id it was stored
    // with.
    document.tasks = TaskFixture::parse(stored);
    const CapturingLogSink log;
    StoreHarness harness(true, document.encode());
    const TaskList &tasks = harness->taskList().tasks();

    QTEST(TaskFixture::describe(tasks), "loaded");
    QCOMPARE(log.messages(u"store"_s).filter(u"saved task list: "_s).size(), repairs);
    QSet<QUuid> ids;
    for (const TaskItem &task : tasks)
        ids.insert(task.id);
    // A set drops duplicates, so equal sizes mean that no two tasks share an id.
    QCOMPARE(ids.size(), tasks.size());
    QCOMPARE(tasks.first().id, document.tasks.first().id);
    // Every subtask hangs under a top-level task of its family, where the views show it.
    for (const TaskItem &task : tasks) {
        if (task.isTopLevel())
            continue;
        const qsizetype parent = harness->taskList().indexOf(*task.parentID);
        // A negative index means that the parent is not in the list; it is tested first because
        // `at()` must not be called with it.
        QVERIFY(parent >= 0 && tasks.at(parent).isTopLevel());
        QCOMPARE(task.isDeferred, tasks.at(parent).isDeferred);
    }
    // Loading writes nothing; the repaired list is saved with the next change.
    QCOMPARE(harness.storage.writeCount, 0);
    harness->settings().setMediumGoal(u"next"_s);
    QCOMPARE(SavedState::decode(harness.document())->tasks, tasks);
}

// The document says true and the store still reports false. The key is nevertheless part of what
// is written, as `documentForm` shows.
void TestSavedState::launchAtLoginIsNotTakenFromTheDocument()
{
    StoreHarness harness(true, minimalDocument(R"(,"launchAtLogin":true)"));
    QVERIFY(!harness->settings().launchAtLogin());
    QCOMPARE(harness.storage.writeCount, 0);
}

// Each setting gets a value other than the one `minimalDocumentLoadsDefaults` checks, so a field
// lost in saving or loading would come back as its default and fail here.
void TestSavedState::everyFieldRoundTrips()
{
    StoreHarness harness;
    FocusStore &store = harness.store();
    TaskList tasks = TaskFixture::parse(u"A+ a1>A! B~@2 C!"_s);
    // Milliseconds that are not round show that a date survives the way through a JSON number.
    tasks[0].createdAt = QDateTime::fromMSecsSinceEpoch(1'715'000'000'123, Qt::UTC);
    tasks[1].completedAt = QDateTime::fromMSecsSinceEpoch(1'715'000'100'457, Qt::UTC);
    // Quotes, a backslash, a newline and a tab need escaping, and the emoji lies outside the basic
    // plane, so it takes two UTF-16 units in a `QString`.
    tasks[2].title = u"タイトル \"引用\" \\ \n\t改行 🍅"_s;
    store.taskList().setTasks(tasks);
    store.taskList().setActiveTaskID(tasks.at(0).id);
    store.settings().setMediumGoal(u"今週"_s);
    store.settings().setIsTodoListHidden(true);
    store.settings().setIsFocusGuardEnabled(true);
    // One entry has only a path and the other only a bundle identifier, so both optional fields
    // are covered with and without a value.
    store.settings().setBlockedApps(
        {BlockedApp{u"a"_s, u"A"_s, std::nullopt, u"/usr/share/applications/a.desktop"_s},
         BlockedApp{u"b"_s, u"B"_s, u"b"_s, std::nullopt}});
    store.settings().setSelectedAIProvider(AIProvider::ollama);
    store.settings().setOpenRouterModel(u"x/y"_s);
    store.settings().setCodexIntegrationEnabled(true);
    store.settings().setChatGPTIntegrationEnabled(true);
    store.settings().setOllamaIntegrationEnabled(true);
    store.settings().setOllamaBaseURL(u"http://127.0.0.1:1"_s);
    store.settings().setAutoSortAfterAdding(true);
    store.settings().setIsCompletedSectionExpanded(true);
    store.settings().setIsDeferredSectionExpanded(false);
    store.settings().setIsQuadrantBoardVisible(true);
    store.settings().setIsHardPinned(false);
    store.countdown().setWorkDurationMinutes(50);
    store.countdown().setBreakDurationMinutes(10);
    store.countdown().setSprintNudgesEnabled(false);
    store.countdown().setAlwaysShowMenubarTimer(false);
    const BlockedAppList blockedApps = store.settings().blockedApps();

    harness.reload();
    // Taken anew after the reload. The checks below use this reference, not the one the values
    // were set through.
    FocusStore &loaded = harness.store();
    QCOMPARE(loaded.taskList().tasks(), tasks);
    QCOMPARE(loaded.taskList().tasks().at(0).createdAt.toMSecsSinceEpoch(), 1'715'000'000'123);
    QCOMPARE(loaded.taskList().activeTaskID(), tasks.at(0).id);
    QCOMPARE(loaded.settings().mediumGoal(), u"今週"_s);
    QVERIFY(loaded.settings().isTodoListHidden());
    QVERIFY(loaded.settings().isFocusGuardEnabled());
    QCOMPARE(loaded.settings().blockedApps(), blockedApps);
    QCOMPARE(loaded.settings().selectedAIProvider(), AIProvider::ollama);
    QCOMPARE(loaded.settings().openRouterModel(), u"x/y"_s);
    QVERIFY(loaded.settings().codexIntegrationEnabled() && loaded.settings().chatGPTIntegrationEnabled());
    QVERIFY(loaded.settings().ollamaIntegrationEnabled());
    QCOMPARE(loaded.settings().ollamaBaseURL(), u"http://127.0.0.1:1"_s);
    QVERIFY(loaded.settings().autoSortAfterAdding());
    QVERIFY(loaded.settings().isCompletedSectionExpanded());
    QVERIFY(!loaded.settings().isDeferredSectionExpanded());
    QVERIFY(loaded.settings().isQuadrantBoardVisible());
    QVERIFY(!loaded.settings().isHardPinned());
    QCOMPARE(loaded.countdown().workDurationMinutes(), 50);
    QCOMPARE(loaded.countdown().breakDurationMinutes(), 10);
    // 50 minutes times 60: the remaining time follows from the loaded work minutes.
    QCOMPARE(loaded.countdown().remainingSeconds(), 3000);
    QVERIFY(!loaded.countdown().sprintNudgesEnabled());
    QVERIFY(!loaded.countdown().alwaysShowMenubarTimer());
}

namespace {

// Loading and saving reach a setting through the property named by its key, so a key that names no
// property, or one of another type, would go unsaved without a word.
template<typename Setting>
void verifyIsPropertyOfItsPart(const Setting &setting)
{
    const QMetaProperty property = setting.property();
    QVERIFY2(property.isValid() && property.isWritable() && property.hasNotifySignal(), setting.key().data());
    // The types must match exactly; one that could merely be converted does not pass.
    QCOMPARE(property.metaType(), QMetaType::fromType<typename Setting::Value>());
}

} // namespace

// Unpacks the tuple of settings and runs the check on each in turn, so a setting added to
// `SavedSettings::all` is covered without a change here. One that fails does not stop the check of
// the others.
void TestSavedState::everySettingIsAPropertyOfItsPart()
{
    std::apply([](const auto &...setting) { (verifyIsPropertyOfItsPart(setting), ...); }, SavedSettings::all);
}

// Fixes the written form itself: compact, with upper-case ids, a set order of keys, and absent
// values left out.
void TestSavedState::documentForm()
{
    StoreHarness harness;
    harness->taskList().setTasks(TaskFixture::parse(u"A a1>A"_s));
    // The active task is the subtask, so the document holds an id in both places checked below,
    // `activeTaskID` and `parentID`.
    harness->taskList().setActiveTaskID(harness->taskList().tasks().at(1).id);

    const QByteArray document = harness.document();
    QVERIFY(!document.contains('\n') && !document.contains(": "));
    const QJsonObject object = parsedDocument(harness);
    // The 22 keys listed further down. A new key has to be added to both the count and the list.
    QCOMPARE(object.size(), 22);
    // Older keys that are still read, but are not written from a store that did not load them.
    QVERIFY(!object.contains(u"apiKeyOverride"_s) && !object.contains(u"blockedAppNames"_s));
    const QString subtaskID = object.value(u"activeTaskID"_s).toString();
    QCOMPARE(subtaskID, subtaskID.toUpper());
    QCOMPARE(object.value(u"tasks"_s).toArray().at(1).toObject().value(u"parentID"_s).toString(),
             harness->taskList().tasks().at(0).id.toString(QUuid::WithoutBraces).toUpper());

    // Keys in the order of the record, not sorted.
    const QList<QByteArray> keys =
        QByteArray(
            "tasks activeTaskID mediumGoal isTodoListHidden isFocusGuardEnabled blockedApps "
            "selectedAIProvider "
            "openRouterModel codexIntegrationEnabled chatGPTIntegrationEnabled ollamaIntegrationEnabled "
            "ollamaBaseURL "
            "autoSortAfterAdding isCompletedSectionExpanded isDeferredSectionExpanded isQuadrantBoardVisible "
            "isHardPinned workDurationMinutes breakDurationMinutes launchAtLogin sprintNudgesEnabled "
            "alwaysShowMenubarTimer")
            .split(' ');
    // The order is checked on the bytes, since a `QJsonObject` sorts its keys. The search starts
    // at the bracket that closes `tasks`, past the keys of the tasks themselves, and each key must
    // then come after the one before it.
    qsizetype position = document.indexOf("]");
    for (const QByteArray &key : keys.mid(1)) {
        const qsizetype next = document.indexOf(QByteArray("\"" + key + "\":"), position);
        // A missing key gives -1, which fails here just as a misplaced one does.
        QVERIFY2(next > position, key.constData());
        position = next;
    }

    // Without an active task the key is left out rather than written as null, which brings 22 down
    // to 21.
    harness->taskList().setActiveTaskID(std::nullopt);
    QCOMPARE(parsedDocument(harness).size(), 21);
}

void TestSavedState::settersSaveAndPublish_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("saves");

    // Setting any of these writes the document. That includes `timerPhase` and `apiKeyOverride`,
    // although neither is among the keys that `documentForm` expects.
    for (const char *name : {"tasks",
                             "activeTaskID",
                             "mediumGoal",
                             "isTodoListHidden",
                             "isFocusGuardEnabled",
                             "blockedApps",
                             "selectedAIProvider",
                             "openRouterModel",
                             "codexIntegrationEnabled",
                             "chatGPTIntegrationEnabled",
                             "ollamaIntegrationEnabled",
                             "ollamaBaseURL",
                             "autoSortAfterAdding",
                             "isCompletedSectionExpanded",
                             "isDeferredSectionExpanded",
                             "isQuadrantBoardVisible",
                             "isHardPinned",
                             "timerPhase",
                             "workDurationMinutes",
                             "breakDurationMinutes",
                             "sprintNudgesEnabled",
                             "alwaysShowMenubarTimer",
                             "apiKeyOverride"})
        addDataRow(name, QByteArray(name), true);
    // State of the running program, which is published but not saved. `launchAtLogin` stands here
    // although the document has a key for it: setting it does not cause a write.
    for (const char *name :
         {"remainingSeconds", "isTimerRunning", "isGhostMode", "loginItemStatus", "subtaskComposerParentID",
          "isSortingTasks", "sortStatus", "apiImportStatus", "composerFocusToken", "isReorderKeyPressed",
          "isQuadrantDropActive", "pendingUndo", "inboxItems", "launchAtLogin"})
        addDataRow(name, QByteArray(name), false);
}

// Reaches each property by name through the meta-object, so one test covers them all. The order
// matters: the document is written before the NOTIFY signal goes out, so whoever reacts to the
// signal can rely on what is stored.
void TestSavedState::settersSaveAndPublish()
{
    QFETCH(QByteArray, property);
    QFETCH(bool, saves);
    StoreHarness harness;
    QSignalSpy storeChanges(&harness.store(), &FocusStore::storeChanged);
    const int writes = harness.storage.writeCount;

    // The properties are spread over the parts of the store, so the object that has this one must
    // be found first.
    QObject *owner = storePropertyOwner(harness.store(), property);
    const QMetaProperty meta =
        owner->metaObject()->property(owner->metaObject()->indexOfProperty(property.constData()));
    NotifyProbe probe;
    // No write count can be -1, so the comparison below also fails when the signal never came.
    int writesWhenNotified = -1;
    probe.onNotify = [&] {
        writesWhenNotified = harness.storage.writeCount;
    };
    // Fails for a name without a usable NOTIFY signal, before the result can be mistaken for a
    // missing write.
    QVERIFY(connect(owner, meta.notifySignal(), &probe,
                    probe.metaObject()->method(probe.metaObject()->indexOfSlot("notified()"))));

    // The value it already holds: a saved property still writes the document.
    QVERIFY(owner->setProperty(property.constData(), owner->property(property.constData())));

    QCOMPARE(harness.storage.writeCount, writes + (saves ? 1 : 0));
    // An observer of the property already finds the document written.
    QCOMPARE(writesWhenNotified, writes + (saves ? 1 : 0));
    // The store as a whole announces the change too, for saved and unsaved properties alike.
    QVERIFY(storeChanges.count() >= 1);
}

// With `false` as the first argument the store neither reads nor writes. It starts empty, without
// the stored goal and without the example state.
void TestSavedState::persistenceOffTouchesNothing()
{
    StoreHarness harness(false, minimalDocument(R"(,"mediumGoal":"stored")"));
    FocusStore &store = harness.store();

    QVERIFY(store.taskList().tasks().isEmpty());
    QCOMPARE(store.settings().mediumGoal(), QString());
    // One change in each area that would otherwise save: tasks, settings, the key and the timer.
    store.addTask(u"A"_s);
    store.settings().setMediumGoal(u"goal"_s);
    store.settings().setIsHardPinned(false);
    store.apiKey().setApiKeyOverride(u"sk-x"_s);
    store.countdown().setTimerPhase(PomodoroPhase::shortBreak);

    QCOMPARE(harness.storage.readCount, 0);
    QCOMPARE(harness.storage.writeCount, 0);
    // Counts are not negative, so a sum of zero means that each of the three is zero.
    QCOMPARE(harness.keychain.readCount + harness.keychain.writeCount + harness.keychain.deleteCount, 0);
}

// A key found in the document moves to the keychain in two steps: first the keychain takes it,
// then the document is written without it. In the other order, a failure in between would lose the
// key.
void TestSavedState::legacyKeyMovesToKeychain()
{
    StoreHarness harness(true, minimalDocument(R"(,"apiKeyOverride":"sk-legacy")"));

    QCOMPARE(harness->apiKey().apiKeyOverride(), u"sk-legacy"_s);
    // The key from the document is in use at once, and the keychain is not asked for another.
    QCOMPARE(harness.keychain.readCount, 0);
    // Until the keychain holds it, every save keeps the key where it was.
    harness->settings().setMediumGoal(u"meanwhile"_s);
    QCOMPARE(parsedDocument(harness).value(u"apiKeyOverride"_s).toString(), u"sk-legacy"_s);

    // The finished write makes the store save again without the key; the goal set meanwhile must
    // survive that save.
    harness.keychain.finishAll();
    QCOMPARE(harness.keychain.secret, u"sk-legacy"_s);
    QVERIFY(!parsedDocument(harness).contains(u"apiKeyOverride"_s));
    QCOMPARE(parsedDocument(harness).value(u"mediumGoal"_s).toString(), u"meanwhile"_s);
}

void TestSavedState::legacyKeyStaysWhenKeychainFails()
{
    StoreHarness harness;
    harness.storage.values.insert(QString(StorePersistence::storageKey),
                                  minimalDocument(R"(,"apiKeyOverride":"sk-old")"));
    // Set before the reload, because the attempt to move the key starts with the load.
    harness.keychain.failWrites = true;
    harness.reload();
    harness.keychain.finishAll();
    harness->settings().setMediumGoal(u"later"_s);

    QCOMPARE(parsedDocument(harness).value(u"apiKeyOverride"_s).toString(), u"sk-old"_s);
    // The key is still saved, in the document: nothing to warn about.
    QCOMPARE(harness->apiKey().apiImportStatus(), QString());
    // The next start finds the key in the document again, so a failed move costs nothing.
    harness.reload();
    QCOMPARE(harness->apiKey().apiKeyOverride(), u"sk-old"_s);
}

// The three ways a start can go: no document, one that is set aside, and one that loads. An empty
// optional means that nothing is stored.
void TestSavedState::keychainIsReadOnEveryPath_data()
{
    QTest::addColumn<std::optional<QByteArray>>("document");

    addDataRow("first launch", std::optional<QByteArray>());
    addDataRow("undecodable document", std::optional<QByteArray>("{"));
    addDataRow("document", std::optional<QByteArray>(minimalDocument()));
}

void TestSavedState::keychainIsReadOnEveryPath()
{
    QFETCH(std::optional<QByteArray>, document);
    StoreHarness harness(true, document);
    QCOMPARE(harness->apiKey().apiKeyOverride(), QString());
    // Set after the store has started, which works because the request is still open and is
    // answered in `finishAll()`.
    harness.keychain.secret = u"sk-stored"_s;
    QSignalSpy keyChanges(&harness.store().apiKey(), &ApiKeySetting::apiKeyOverrideChanged);

    harness.keychain.finishAll();

    QCOMPARE(harness->apiKey().apiKeyOverride(), u"sk-stored"_s);
    // One signal for the key's arrival. The checks after it make sure that a key just read is
    // neither written back to the keychain nor copied into the document.
    QCOMPARE(keyChanges.count(), 1);
    QCOMPARE(harness.keychain.writeCount, 0);
    QVERIFY(!harness.document().contains("sk-stored"));
}

// At most one keychain request runs at a time, so an older write cannot finish after a newer one
// and bring back an old key.
void TestSavedState::keyWritesEndWithTheLastValue()
{
    StoreHarness harness;
    // Completes the read made at the start, so the counts below concern the writes.
    harness.keychain.finishAll();

    harness->apiKey().setApiKeyOverride(u"sk-1"_s);
    harness->apiKey().setApiKeyOverride(u"sk-2"_s);
    harness->apiKey().setApiKeyOverride(u"sk-3"_s);
    // The write of sk-1 is under way and the later keys wait. When it finishes, the newest value
    // is sent and sk-2 is skipped, which gives two writes for three changes.
    QCOMPARE(harness.keychain.pendingCount(), 1);
    harness.keychain.finishAll();
    QCOMPARE(harness.keychain.secret, u"sk-3"_s);
    QCOMPARE(harness.keychain.writeCount, 2);

    // An empty key removes the entry from the keychain instead of storing an empty text.
    harness->apiKey().setApiKeyOverride(QString());
    harness.keychain.finishAll();
    QCOMPARE(harness.keychain.secret, std::nullopt);
    QVERIFY(!harness.document().contains("sk-"));
}

void TestSavedState::keyTheKeyringRefusesIsShownAsNotSaved()
{
    const QString notSaved = u"OpenRouter APIキーを保存できませんでした（この起動中のみ有効です）"_s;
    StoreHarness harness;
    harness.keychain.finishAll();
    // Set after the first read is done, so it is the writes that fail.
    harness.keychain.failWrites = true;

    harness->apiKey().setApiKeyOverride(u"sk-1"_s);
    harness->apiKey().setApiKeyOverride(u"sk-12"_s);
    harness.keychain.finishAll();
    QCOMPARE(harness->apiKey().apiImportStatus(), notSaved);
    // A refused key stays in use for this run; the warning is about the next start.
    QCOMPARE(harness->apiKey().apiKeyOverride(), u"sk-12"_s);
    // sk-1 is also the beginning of sk-12, so one search covers both keys.
    QVERIFY(!harness.document().contains("sk-1"));

    // The next key the keyring takes ends the warning.
    harness.keychain.failWrites = false;
    harness->apiKey().setApiKeyOverride(u"sk-123"_s);
    harness.keychain.finishAll();
    QCOMPARE(harness->apiKey().apiImportStatus(), QString());
    QCOMPARE(harness.keychain.secret, u"sk-123"_s);

    // Removing the key is a change the keyring may refuse as well: the old key would be back at the next
    // start.
    harness.keychain.failWrites = true;
    harness->apiKey().setApiKeyOverride(QString());
    harness.keychain.finishAll();
    QCOMPARE(harness->apiKey().apiImportStatus(), notSaved);
    // The refused removal leaves the old key in place, while the store itself already has none.
    QCOMPARE(harness.keychain.secret, u"sk-123"_s);
}

// The read made at the start is still open when the user types a key. Its late answer must not
// replace the typed key, and the keychain must end up with the typed one.
void TestSavedState::keyTypedDuringReadWins()
{
    StoreHarness harness;
    harness.keychain.secret = u"sk-old"_s;

    harness->apiKey().setApiKeyOverride(u"sk-typed"_s);
    harness.keychain.finishAll();

    QCOMPARE(harness->apiKey().apiKeyOverride(), u"sk-typed"_s);
    QCOMPARE(harness.keychain.secret, u"sk-typed"_s);
}

// Runs the tests with a `QCoreApplication`, so no display is needed. The include after it is
// required because classes with `Q_OBJECT` are defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(TestSavedState)
#include "TestSavedState.moc"
