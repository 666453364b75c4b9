/*
 * Runs a FocusStore on fakes for the clock, storage, keychain and AI client, and follows sort,
 * split, chat and key import from the call to the final list and status text. Sort and split set
 * the busy flag and status at once, but their request reaches the fake client only when events are
 * processed; the test then plays the model by answering it. The store gets raw pointers to the
 * fakes, so it has to be destroyed before them. Lists are written as strings: a1>A is a subtask of
 * A, + means expanded, ! done and ~ deferred.
 */
#include "AIAssistant.h"
#include "ApiKeySetting.h"
#include "FakeAITaskClient.h"
#include "FakeSecureStore.h"
#include "FakeStateStorage.h"
#include "FixedClock.h"
#include "FocusStore.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QNetworkReply>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using TaskFixture::describe;
using TaskFixture::idOf;

class TestStoreAI : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sortSendsTheOpenTopLevelTasksAfterTheEvent();
    void sortOutcomes_data();
    void sortOutcomes();
    void sortWithTooFewTasksSendsNothing();
    void splitReplacesTheSubtasks();
    void splitOutcomes_data();
    void splitOutcomes();
    void insertSubtasksIgnoresWhatDoesNotFit_data();
    void insertSubtasksIgnoresWhatDoesNotFit();
    void assistantSeesOpenTasksOfEveryLevel();
    void import_data();
    void import();

private:
    // A store on fakes, without persistence unless asked for.
    void makeStore(bool persistent = false);
    QList<QUuid> ids(const QString &titles) const;

    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FakeStateStorage> m_storage;
    std::unique_ptr<FakeSecureStore> m_keychain;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<FakeAITaskClient> m_ai;
    std::unique_ptr<FocusStore> m_store;
};

// Qt Test calls this before each test function and each data row, so no call, key or stored state
// carries over. The fakes are replaced before a new store exists, which works only because
// cleanup() has already dropped the store that pointed to the old ones.
void TestStoreAI::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_storage = std::make_unique<FakeStateStorage>();
    m_keychain = std::make_unique<FakeSecureStore>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    m_ai = std::make_unique<FakeAITaskClient>();
    makeStore();
}

void TestStoreAI::cleanup()
{
    m_store.reset();
}

void TestStoreAI::makeStore(bool persistent)
{
    // Ends the old store before the new one is built. The assignment below would construct the
    // second store first, so for a moment both would work on the same fakes.
    m_store.reset();
    FocusStoreServices services;
    services.storage = m_storage.get();
    services.secureStore = m_keychain.get();
    services.clock = m_clock.get();
    services.ai = m_ai.get();
    m_store = std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                           FocusStoreOptions{.persistent = persistent, .watchInbox = false});
}

// The ids come from the titles alone, not from the store's list, so "X Y" yields two ids that no
// task has. An empty string gives an empty list.
QList<QUuid> TestStoreAI::ids(const QString &titles) const
{
    QList<QUuid> list;
    for (const QString &title : titles.split(u' ', Qt::SkipEmptyParts))
        list.append(idOf(title));
    return list;
}

void TestStoreAI::sortSendsTheOpenTopLevelTasksAfterTheEvent()
{
    // Only A and D qualify: a1 is a subtask, B is done and C is deferred. With E and F added
    // below, the request must hold F, E, A, D, the latest addition first.
    m_store->taskList().setTasks(TaskFixture::parse(u"A+ a1>A B! C~@1 D"_s));
    m_store->taskList().setActiveTaskID(idOf(u"B"_s)); // a done task: sent as it is
    m_store->settings().setMediumGoal(u"Ship"_s);
    m_store->apiKey().setApiKeyOverride(u"sk-set"_s);
    m_store->settings().setOpenRouterModel(u"test/model"_s);
    m_store->settings().setAutoSortAfterAdding(true);

    // Two tasks added in one event (an approve-all of the inbox): one sort, and it sees both.
    m_store->addTask(u"E"_s);
    m_store->addTask(u"F"_s);
    QVERIFY(m_store->assistant().isSortingTasks());
    QCOMPARE(m_store->sortStatus(), u"整列中..."_s);
    // Nothing is sent yet, although flag and status are already set. This delay until the event
    // loop runs lets both additions share one request.
    QCOMPARE(m_ai->calls().size(), 0);
    m_store->assistant().prioritizeTasksWithLLM(); // a second press while busy
    QCoreApplication::processEvents();

    QCOMPARE(m_ai->calls().size(), 1);
    const FakeAITaskClient::Call call = m_ai->calls().constFirst();
    QCOMPARE(call.kind, FakeAITaskClient::Kind::priority);
    QCOMPARE(TaskFixture::titles(call.tasks), (QStringList{u"F"_s, u"E"_s, u"A"_s, u"D"_s}));
    QCOMPARE(call.activeTaskID, std::optional<QUuid>(idOf(u"B"_s)));
    QCOMPARE(call.mediumGoal, u"Ship"_s);
    QCOMPARE(call.apiKeyOverride, u"sk-set"_s);
    QCOMPARE(call.model, u"test/model"_s);

    // While the answer is out, the flag stays and nothing else starts.
    m_store->assistant().splitTaskWithLLM(TaskFixture::find(m_store->taskList().tasks(), u"A"_s));
    QCoreApplication::processEvents();
    QCOMPARE(m_ai->calls().size(), 1);

    QVERIFY(m_ai->answerPriority(QList<QUuid>{idOf(u"D"_s), idOf(u"A"_s)}));
    QVERIFY(!m_store->assistant().isSortingTasks());
    QCOMPARE(m_store->sortStatus(), u"優先順に整列しました"_s);

    m_store->assistant().prioritizeTasksWithLLM(); // works again after the result
    QVERIFY(m_store->assistant().isSortingTasks());
}

void TestStoreAI::sortOutcomes_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedList");
    QTest::addColumn<bool>("undoRecorded");
    QTest::addColumn<QString>("status");

    // The rule puts a done task last and unlisted ones, newest first, behind the listed ones.
    const QString list = u"A a1>A B D~ C!"_s;
    // C is named first but is done, so it still ends up last. B and A follow the answer, a1 moves
    // along with its parent, and the deferred D comes after them because the answer does not list
    // it.
    QTest::newRow("new order") << true << u"C B A"_s << u"B A a1>A D~ C!"_s << true
                               << u"優先順に整列しました"_s;
    // The resulting order equals the current one, so no undo step is recorded, yet the status
    // reports success.
    QTest::newRow("same order") << true << u"A B D"_s << list << false << u"優先順に整列しました"_s;
    // None of the ids match, so the rule for unlisted tasks decides everything: D, B, A as newest
    // first, then the done C. The list changes, so this can be undone.
    QTest::newRow("no known id") << true << u"X Y"_s << u"D~ B A a1>A C!"_s << true
                                 << u"優先順に整列しました"_s;
    QTest::newRow("failure") << false << QString() << list << false << u"整列できませんでした"_s;
}

void TestStoreAI::sortOutcomes()
{
    QFETCH(bool, succeeds);
    QFETCH(QString, answer);
    QFETCH(bool, undoRecorded);

    // Keep this equal to the list in sortOutcomes_data(): the rows without a change expect it
    // back, and the undo check below repeats it.
    m_store->taskList().setTasks(TaskFixture::parse(u"A a1>A B D~ C!"_s));
    m_store->assistant().prioritizeTasksWithLLM();
    QCoreApplication::processEvents();
    if (succeeds)
        QVERIFY(m_ai->answerPriority(ids(answer)));
    else
        QVERIFY(m_ai->answerPriority(AIError::network(QNetworkReply::TimeoutError, u"timed out"_s)));

    QTEST(describe(m_store->taskList().tasks()), "expectedList");
    QCOMPARE(m_store->taskList().canUndo(), undoRecorded);
    QTEST(m_store->sortStatus(), "status");
    QVERIFY(!m_store->assistant().isSortingTasks());
    if (undoRecorded) {
        m_store->taskList().undo();
        QCOMPARE(describe(m_store->taskList().tasks()), u"A a1>A B D~ C!"_s);
        QCOMPARE(m_store->sortStatus(), u"優先順に並べ替えを元に戻しました"_s);
    }
}

void TestStoreAI::sortWithTooFewTasksSendsNothing()
{
    // Five tasks, but only A is both open and top-level, which is too few to sort.
    m_store->taskList().setTasks(TaskFixture::parse(u"A+ a1>A a2>A B! C~"_s));
    m_store->assistant().prioritizeTasksWithLLM();
    QVERIFY(QTest::qWaitFor([&] { return !m_store->assistant().isSortingTasks(); }));
    QCOMPARE(m_ai->calls().size(), 0);
    QCOMPARE(m_store->sortStatus(), u"整列できませんでした"_s);
    QVERIFY(!m_store->assistant().isSortingTasks());

    // The chat window's own request gets the error, after the call returned.
    std::optional<AIError> error;
    QObject context;
    m_store->assistant().proposePriorityOrderWithLLM(
        &context, [&](const AIResult<QList<QUuid>> &result) { error = result.error(); });
    QVERIFY(!error);
    QVERIFY(QTest::qWaitFor([&] { return error.has_value(); }));
    QCOMPARE(error, AIError(OpenRouterSorterError::notEnoughTasks));
    QCOMPARE(m_ai->calls().size(), 0);
}

void TestStoreAI::splitReplacesTheSubtasks()
{
    m_store->taskList().setTasks(TaskFixture::parse(u"Z P+@2 p1>P p2>P! p3>P Q"_s));
    m_store->settings().setMediumGoal(u"Ship"_s);
    const TaskItem parent = TaskFixture::find(m_store->taskList().tasks(), u"P"_s);

    m_store->assistant().splitTaskWithLLM(parent);
    // Split and sort share this one flag, and only the status text tells them apart. That is why
    // the sort pressed below is dropped.
    QVERIFY(m_store->assistant().isSortingTasks());
    QCOMPARE(m_store->sortStatus(), u"分割中..."_s);
    m_store->assistant().prioritizeTasksWithLLM(); // ignored while the split runs
    QCoreApplication::processEvents();
    QCOMPARE(m_ai->calls().size(), 1);
    QCOMPARE(m_ai->calls().constFirst().kind, FakeAITaskClient::Kind::split);
    QCOMPARE(m_ai->calls().constFirst().task, parent);
    QCOMPARE(m_ai->calls().constFirst().mediumGoal, u"Ship"_s);

    // Of the nine titles two are blank and dropped, the others are trimmed, and of the remaining
    // seven only the first six are kept, so s7 is lost. Blanks have to go before the cut to six:
    // cutting first would end the list at s4.
    QVERIFY(m_ai->answerSplit(
        QStringList{u" s1 "_s, u""_s, u"s2"_s, u"  \n"_s, u"s3"_s, u"s4"_s, u"s5"_s, u"s6\n"_s, u"s7"_s}));
    // The three old subtasks are gone, even the done p2. The new ones take over the parent's @2,
    // and P is collapsed afterwards.
    QCOMPARE(describe(m_store->taskList().tasks()), u"Z P@2 s1>P@2 s2>P@2 s3>P@2 s4>P@2 s5>P@2 s6>P@2 Q"_s);
    QCOMPARE(m_store->sortStatus(), u"サブタスクを追加しました"_s);
    QVERIFY(!m_store->assistant().isSortingTasks());

    // One undo reverts the whole split: the old subtasks, the done mark of p2 and P's expanded
    // state come back together.
    m_store->taskList().undo();
    QCOMPARE(describe(m_store->taskList().tasks()), u"Z P+@2 p1>P p2>P! p3>P Q"_s);
    QCOMPARE(m_store->sortStatus(), u"サブタスクを分割を元に戻しました"_s);
}

void TestStoreAI::splitOutcomes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QString>("expectedList");
    QTest::addColumn<QString>("status");

    QTest::newRow("deferred parent") << u"P~@1 Q"_s << true << QStringList{u"x"_s} << u"P~@1 x>P~@1 Q"_s
                                     << u"サブタスクを追加しました"_s;
    // Both titles are blank, so p1 must survive instead of being replaced by nothing. The status
    // is the same as after a split that added subtasks.
    QTest::newRow("no usable title") << u"P+ p1>P"_s << true << QStringList{u" "_s, QString()} << u"P+ p1>P"_s
                                     << u"サブタスクを追加しました"_s;
    QTest::newRow("failure") << u"P+ p1>P"_s << false << QStringList{} << u"P+ p1>P"_s
                             << u"分割できませんでした"_s;
}

void TestStoreAI::splitOutcomes()
{
    QFETCH(QString, list);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, answer);
    QFETCH(QString, expectedList);

    m_store->taskList().setTasks(TaskFixture::parse(list));
    m_store->assistant().splitTaskWithLLM(TaskFixture::find(m_store->taskList().tasks(), u"P"_s));
    QCoreApplication::processEvents();
    if (succeeds)
        QVERIFY(m_ai->answerSplit(answer));
    else
        QVERIFY(m_ai->answerSplit(OpenRouterSorterError::missingAPIKey));

    QTEST(describe(m_store->taskList().tasks()), "expectedList");
    QTEST(m_store->sortStatus(), "status");
    // An undo step may exist only if the list changed, which among these rows is true of the
    // deferred parent alone.
    QCOMPARE(m_store->taskList().canUndo(), describe(m_store->taskList().tasks()) != list);
    QVERIFY(!m_store->assistant().isSortingTasks());
}

void TestStoreAI::insertSubtasksIgnoresWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("a subtask") << u"p1"_s;
    QTest::newRow("no such task") << u"X"_s;
}

void TestStoreAI::insertSubtasksIgnoresWhatDoesNotFit()
{
    QFETCH(QString, target);
    m_store->taskList().setTasks(TaskFixture::parse(u"P+ p1>P"_s));
    // Goes to the list directly, without the assistant, because insertSubtasks() itself has to
    // refuse these targets.
    m_store->taskList().insertSubtasks({u"new"_s}, idOf(target));
    QCOMPARE(describe(m_store->taskList().tasks()), u"P+ p1>P"_s);
    QVERIFY(!m_store->taskList().canUndo());

    // A split of a subtask never starts.
    m_store->assistant().splitTaskWithLLM(TaskFixture::find(m_store->taskList().tasks(), u"p1"_s));
    QVERIFY(!m_store->assistant().isSortingTasks());
    QCoreApplication::processEvents();
    QCOMPARE(m_ai->calls().size(), 0);
}

void TestStoreAI::assistantSeesOpenTasksOfEveryLevel()
{
    // Unlike the sort, the chat gets open subtasks too: a1 is sent along with A and D. The done a2
    // and B and the deferred C and c1 are left out.
    m_store->taskList().setTasks(TaskFixture::parse(u"A+ a1>A a2>A! B! C~ c1>C~ D"_s));
    m_store->settings().setMediumGoal(u"Ship"_s);
    m_store->assistant().setIsSortingTasks(true); // the chat does not share the sort's busy flag

    std::optional<QString> answer;
    QObject context;
    m_store->assistant().askAssistant(u"What first?"_s, &context,
                                      [&](const AIResult<QString> &result) { answer = result.value(); });
    // No events are processed before this check: unlike a sort or split, the question reaches the
    // client within the call.
    QCOMPARE(m_ai->calls().size(), 1);
    const FakeAITaskClient::Call call = m_ai->calls().constFirst();
    QCOMPARE(call.prompt, u"What first?"_s);
    QCOMPARE(describe(call.tasks), u"A+ a1>A D"_s);
    QCOMPARE(call.mediumGoal, u"Ship"_s);

    QVERIFY(m_ai->answerChat(u"Do A"_s));
    QCOMPARE(answer, std::optional<QString>(u"Do A"_s));
}

void TestStoreAI::import_data()
{
    QTest::addColumn<bool>("persistent");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("keyringFails");
    QTest::addColumn<QString>("expectedKey");
    QTest::addColumn<QString>("status");

    const QString notSaved =
        u"OpenRouter APIキーを取得しましたが保存できませんでした（この起動中のみ有効です）"_s;
    QTest::newRow("saved") << true << true << false << u"sk-op"_s << u"OpenRouter APIキーを保存しました"_s;
    // The write fails, but the imported key still replaces sk-old for this run.
    QTest::newRow("keyring refuses") << true << true << true << u"sk-op"_s << notSaved;
    QTest::newRow("nothing found") << true << false << false << u"sk-old"_s
                                   << u"1Passwordから取得できませんでした"_s;
    QTest::newRow("store without persistence") << false << true << false << u"sk-op"_s << notSaved;
}

void TestStoreAI::import()
{
    QFETCH(bool, persistent);
    QFETCH(bool, found);
    QFETCH(bool, keyringFails);

    makeStore(persistent);
    m_keychain->finishAll();
    m_store->apiKey().setApiKeyOverride(u"sk-old"_s);
    m_keychain->finishAll();
    // The write of sk-old is finished before failures are switched on, so this setting affects
    // only the imported key.
    m_keychain->failWrites = keyringFails;

    m_store->apiKey().importOpenRouterKeyFromOnePassword();
    QCOMPARE(m_store->apiKey().apiImportStatus(), u"1Passwordから取得中..."_s);
    QVERIFY(m_ai->answerImport(found ? AIResult<QString>(u"sk-op"_s)
                                     : AIResult<QString>(OpenRouterSorterError::missingAPIKey)));
    // Fetching the key and saving it are two steps. With persistence the final status has to wait
    // for the second, since its text depends on whether the write succeeds.
    if (persistent && found)
        QCOMPARE(m_store->apiKey().apiImportStatus(),
                 u"1Passwordから取得中..."_s); // until the keyring answers
    m_keychain->finishAll();

    QTEST(m_store->apiKey().apiKeyOverride(), "expectedKey");
    QTEST(m_store->apiKey().apiImportStatus(), "status");
    if (persistent && found && !keyringFails)
        QCOMPARE(m_keychain->secret, std::optional<QString>(u"sk-op"_s));
}

QTEST_GUILESS_MAIN(TestStoreAI)
#include "TestStoreAI.moc"
