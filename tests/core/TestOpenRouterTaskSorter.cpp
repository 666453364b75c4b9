/*
 * Runs the task sorter over a real network transport against a local fake server and checks both
 * directions: the exact request each operation sends, and how status, body and model text become a
 * value or an error. The run() helper starts an operation, waits for the callback and flattens the
 * result to one string, so the data tables can hold expected outcomes as text. Further tests cover
 * the size limit, broken connections, unusable keys, redirects and a receiver that is destroyed
 * early.
 */
#include "FakeOpenRouterServer.h"
#include "JsonValues.h"
#include "NetworkHttpTransport.h"
#include "OpenRouterTaskSorter.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestOpenRouterTaskSorter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void requests_data();
    void requests();
    void answers_data();
    void answers();
    void transportFailures();
    void answerSizeIsCapped_data();
    void answerSizeIsCapped();
    void missingKeySendsNothing_data();
    void missingKeySendsNothing();
    void redirectsStayOnTheOrigin();
    void goneContextHearsNothing();

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

namespace {

const QUuid kFirst = QUuid::fromString(u"6f9619ff-8b86-d011-b42d-00cf4fc964ff"_s);
const QUuid kSecond = QUuid::fromString(u"11111111-2222-3333-4444-555555555555"_s);

// Fixed ids replace the generated ones, so that prompts and answers can be compared literally. The
// quotes and the line break in the second title show that titles reach the prompt unchanged and
// survive the JSON encoding.
TaskList twoTasks()
{
    TaskItem first = TaskItem::make(u"Write report"_s, QDateTime::currentDateTimeUtc());
    first.id = kFirst;
    TaskItem second = TaskItem::make(u"Call \"Bob\"\nabout it"_s, QDateTime::currentDateTimeUtc());
    second.id = kSecond;
    return {first, second};
}

// One printable form for every outcome: "ok:<value>" or "error:<description>"; decoding failures keep only
// their kind, since their reason is free text.
template<typename T>
QString outcome(const AIResult<T> &result, const std::function<QString(const T &)> &show)
{
    // Callers have to name T, because it cannot be deduced from a lambda passed for the
    // std::function parameter.
    if (!result.ok()) {
        return u"error:"_s + (result.error().kind() == AIError::Kind::decoding
                                  ? u"decodingError"_s
                                  : result.error().description());
    }
    return u"ok:"_s + show(result.value());
}

// Runs one operation of the client and waits for its answer.
QString run(OpenRouterTaskSorter &sorter, const QString &operation, const QString &keyOverride = u"sk-test"_s,
            const QString &goal = {}, const std::optional<QUuid> &now = {},
            const TaskList &tasks = twoTasks(), const QString &model = {})
{
    // After a timeout the function returns while the exchange may still be open; the context dies
    // with the locals that the callback refers to.
    QObject context;
    std::optional<QString> result;
    if (operation == "priority"_L1) {
        sorter.prioritizedTaskIDs(tasks, now, goal, keyOverride, model, &context, [&](const auto &answer) {
            result = outcome<QList<QUuid>>(answer, [](const QList<QUuid> &ids) {
                QStringList texts;
                // Order and repetitions are kept in the joined text, so a row can tell whether the
                // sorter reordered or merged ids.
                for (const QUuid &id : ids)
                    texts.append(JsonValues::uuidToString(id));
                return texts.join(u',');
            });
        });
    } else if (operation == "split"_L1) {
        sorter.splitTask(tasks.value(0), goal, keyOverride, model, &context, [&](const auto &answer) {
            result = outcome<QStringList>(answer, [](const QStringList &titles) {
                return QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(titles)).toJson(QJsonDocument::Compact));
            });
        });
    } else {
        sorter.chat(u"What first?"_s, tasks, goal, keyOverride, model, &context, [&](const auto &answer) {
            result = outcome<QString>(answer, [](const QString &text) { return text; });
        });
    }
    // No event loop has run yet, so a result at this point means that the callback was called from
    // within the operation. Callers rely on this not happening, also for errors found without the
    // network, such as a missing key.
    if (result)
        return u"answered inside the call"_s;
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 30'000))
        return u"no answer"_s;
    return *result;
}

// The system message expected for priority and split; chat has its own text.
const QString kJsonOnly = u"Return compact JSON only. No markdown."_s;

QString priorityHead(const QString &goal, const QString &now)
{
    return u"You are prioritizing a small ADHD-friendly TODO list.\n"
           u"Return only JSON in this exact shape: {\"ordered_ids\":[\"uuid-1\",\"uuid-2\"]}.\n"
           u"Put the highest priority task first.\n"
           u"Prefer tasks that are concrete, unblock work, and match the medium-term goal.\n"
           u"Keep every provided id exactly once.\n"
           u"\n"
           u"Medium-term goal: "_s +
           goal + u"\nCurrent NOW task id: "_s + now + u"\n\nTODOs:\n"_s;
}

// Ids are expected in upper case although kFirst is parsed from lower case. The line break in the
// second title goes in as it is, so "about it" starts a line of its own without indentation.
const QString kTwoTaskLines = u"- id: 6F9619FF-8B86-D011-B42D-00CF4FC964FF\n"
                              u"  title: Write report\n"
                              u"- id: 11111111-2222-3333-4444-555555555555\n"
                              u"  title: Call \"Bob\"\nabout it"_s;

} // namespace

void TestOpenRouterTaskSorter::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    // A key set in the shell that runs the tests must not affect them, above all the rows that
    // expect a missing key.
    qunsetenv("OPENROUTER_API_KEY");
}

void TestOpenRouterTaskSorter::requests_data()
{
    // Each row below has to stream its values in this column order and with exactly these types;
    // Qt Test checks the types only at run time.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<bool>("withNow");
    QTest::addColumn<bool>("withTasks");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("sentModel");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("user");

    // An empty model setting is expected to be sent as this default.
    const QString model = OpenRouterTaskSorter::defaultModel();
    const QString chatSystem =
        u"You are an ADHD-friendly TODO copilot. Reply in concise Japanese. Prefer concrete "
        u"next actions, small subtasks, and priority reasoning. Do not use markdown tables."_s;

    QTest::newRow("priority, nothing set")
        << u"priority"_s << QString() << false << true << QString() << model << 0.1 << kJsonOnly
        << priorityHead(u"not set"_s, u"not set"_s) + kTwoTaskLines;
    QTest::newRow("priority, goal and NOW")
        << u"priority"_s << u"Ship 1.0\nsoon"_s << true << true << u"openai/gpt-4o"_s << u"openai/gpt-4o"_s
        << 0.1 << kJsonOnly
        << priorityHead(u"Ship 1.0\nsoon"_s, u"11111111-2222-3333-4444-555555555555"_s) + kTwoTaskLines;
    // Only an empty model falls back to the default; one made of spaces is sent unchanged.
    QTest::newRow("priority, no tasks, spaces as model")
        << u"priority"_s << QString() << false << false << u"  "_s << u"  "_s << 0.1 << kJsonOnly
        << priorityHead(u"not set"_s, u"not set"_s);
    QTest::newRow("split, no goal")
        << u"split"_s << QString() << false << true << QString() << model << 0.2 << kJsonOnly
        << u"Split this TODO into 3 to 6 concrete subtasks for an ADHD-friendly task list.\n"
           u"Return only JSON in this exact shape: {\"subtasks\":[\"subtask 1\",\"subtask 2\"]}.\n"
           u"Keep each subtask short and actionable.\n"
           u"\n"
           u"Medium-term goal: not set\n"
           u"TODO: Write report"_s;
    QTest::newRow("split, goal")
        << u"split"_s << u"Launch"_s << false << true << QString() << model << 0.2 << kJsonOnly
        << u"Split this TODO into 3 to 6 concrete subtasks for an ADHD-friendly task list.\n"
           u"Return only JSON in this exact shape: {\"subtasks\":[\"subtask 1\",\"subtask 2\"]}.\n"
           u"Keep each subtask short and actionable.\n"
           u"\n"
           u"Medium-term goal: Launch\n"
           u"TODO: Write report"_s;
    // With no tasks, chat sends a fixed sentence in place of the list, whereas the priority prompt
    // simply ends after its heading.
    QTest::newRow("chat, no tasks")
        << u"chat"_s << QString() << false << false << QString() << model << 0.3 << chatSystem
        << u"User request:\nWhat first?\n\nMedium-term goal:\nnot set\n\nOpen TODOs:\n"
           u"No open TODOs."_s;
    QTest::newRow("chat, tasks")
        << u"chat"_s << u"Launch"_s << false << true << QString() << model << 0.3 << chatSystem
        << u"User request:\nWhat first?\n\nMedium-term goal:\nLaunch\n\nOpen TODOs:\n"
           u"- Write report\n- Call \"Bob\"\nabout it"_s;
}

void TestOpenRouterTaskSorter::requests()
{
    QFETCH(QString, operation);
    QFETCH(QString, goal);
    QFETCH(bool, withNow);
    QFETCH(bool, withTasks);
    QFETCH(QString, model);

    FakeOpenRouterServer server;
    // "{}" is no usable answer for priority or split, which does not matter here: the outcome of
    // run() is dropped and only the recorded request is examined.
    server.setResponse(FakeOpenRouterServer::answer(u"{}"_s));
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);
    // The key carries spaces and a line break at its ends, while the header check below expects
    // plain "sk-test", so the sorter has to trim it.
    run(sorter, operation, u"  sk-test \n"_s, goal, withNow ? std::optional<QUuid>(kSecond) : std::nullopt,
        withTasks ? twoTasks() : TaskList{}, model);

    // This has to hold before constFirst(), which must not be called on an empty list.
    QCOMPARE(server.requests().size(), 1);
    const FakeOpenRouterServer::Request &request = server.requests().constFirst();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/api/v1/chat/completions");
    QCOMPARE(request.headers.value("authorization"), "Bearer sk-test");
    QCOMPARE(request.headers.value("content-type"), "application/json");
    QCOMPARE(request.headers.value("x-openrouter-title"), "Kestrane");

    const QJsonObject body = request.json();
    // QJsonObject::keys() comes back sorted, hence the alphabetical list. Comparing the whole list
    // also catches a member that is sent in addition.
    QCOMPARE(body.keys(), (QStringList{u"messages"_s, u"model"_s, u"plugins"_s, u"temperature"_s}));
    // QTEST compares with the named column of the current row, which is why sentModel,
    // temperature, system and user are not fetched above.
    QTEST(body.value("model"_L1).toString(), "sentModel");
    QTEST(body.value("temperature"_L1).toDouble(), "temperature");
    QCOMPARE(body.value("plugins"_L1).toArray(),
             (QJsonArray{QJsonObject{{"id"_L1, u"auto-router"_s}, {"cost_quality_tradeoff"_L1, 10}}}));
    const QJsonArray messages = body.value("messages"_L1).toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).toObject().value("role"_L1).toString(), u"system"_s);
    QCOMPARE(messages.at(1).toObject().value("role"_L1).toString(), u"user"_s);
    QTEST(request.message(0), "system");
    QTEST(request.message(1), "user");
}

void TestOpenRouterTaskSorter::answers_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // Wraps the model's text in a complete response and keeps only the body, since the status
    // comes from a column of its own.
    const auto content = [](const QString &text) {
        return FakeOpenRouterServer::answer(text).body;
    };
    // This body would decode as a priority answer, so the 401 row fails because of its status
    // alone.
    const QByteArray sorted = content(uR"({"ordered_ids":["11111111-2222-3333-4444-555555555555"]})"_s);

    QTest::newRow("401 with a good body") << u"priority"_s << 401 << sorted << u"error:badResponse"_s;
    QTest::newRow("500 with a good body") << u"chat"_s << 500 << content(u"hi"_s) << u"error:badResponse"_s;
    // An empty choices array is valid JSON of the right shape with nothing in it, and is reported
    // as missingContent. A body without the member, as in the next row, has the wrong shape and is
    // a decoding error.
    QTest::newRow("empty choices") << u"priority"_s << 200 << FakeOpenRouterServer::choices("[]").body
                                   << u"error:missingContent"_s;
    QTest::newRow("no choices member")
        << u"chat"_s << 200 << QByteArray(R"({"id":"x"})") << u"error:decodingError"_s;
    QTest::newRow("body is not JSON") << u"chat"_s << 200 << QByteArray("<html>") << u"error:decodingError"_s;
    QTest::newRow("message without content")
        << u"chat"_s << 200 << FakeOpenRouterServer::choices(R"([{"message":{"role":"assistant"}}])").body
        << u"error:decodingError"_s;
    QTest::newRow("later choices ignored")
        << u"chat"_s << 200
        << FakeOpenRouterServer::choices(
               R"([{"message":{"role":"assistant","content":"one"}},{"message":{"role":"assistant","content":"two"}}])")
               .body
        << u"ok:one"_s;
    // The JSON object is expected to be found inside surrounding prose and code fences, and the
    // ids to keep the order in which the model gave them.
    QTest::newRow("prose around a fenced block")
        << u"priority"_s << 200
        << content(u"Here you go:\n```json\n{\"ordered_ids\":[\"11111111-2222-3333-4444-555555555555\","
                   u"\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\"]}\n```\nHope that helps."_s)
        << u"ok:11111111-2222-3333-4444-555555555555,6F9619FF-8B86-D011-B42D-00CF4FC964FF"_s;
    // The text has both braces, but the last "}" stands before the first "{", so a cut from one to
    // the other would have a negative length. It has to end as a decoding error.
    QTest::newRow("closing brace before the opening one")
        << u"priority"_s << 200 << content(u"} \"ordered_ids\": [] {"_s) << u"error:decodingError"_s;
    // Of six entries three are dropped: "nope", the id in braces and the one without dashes. The
    // lower-case id is accepted and printed in upper case. Its repetition at the end stays, so the
    // sorter does not remove duplicates and callers can receive the same id twice.
    QTest::newRow("ids: lower case, invalid, braced, repeated")
        << u"priority"_s << 200 << content(uR"({"ordered_ids":["6f9619ff-8b86-d011-b42d-00cf4fc964ff","nope",
                   "{11111111-2222-3333-4444-555555555555}","11111111222233334444555555555555",
                   "11111111-2222-3333-4444-555555555555","6F9619FF-8B86-D011-B42D-00CF4FC964FF"]})"_s)
        << u"ok:6F9619FF-8B86-D011-B42D-00CF4FC964FF,11111111-2222-3333-4444-555555555555,"
           u"6F9619FF-8B86-D011-B42D-00CF4FC964FF"_s;
    QTest::newRow("ids missing") << u"priority"_s << 200 << content(uR"({"order":[]})"_s)
                                 << u"error:decodingError"_s;
    // An entry of the wrong JSON type spoils the whole answer, unlike a string that is no id,
    // which is merely skipped.
    QTest::newRow("id not a string") << u"priority"_s << 200 << content(uR"({"ordered_ids":[1]})"_s)
                                     << u"error:decodingError"_s;
    // The prompt asks for 3 to 6 subtasks, yet all eight entries come back, blanks and outer
    // spaces included. Limiting and tidying the list is therefore left to the caller.
    QTest::newRow("eight subtasks with blanks")
        << u"split"_s << 200 << content(uR"({"subtasks":["a"," b ","","c","d","  ","e","f"]})"_s)
        << uR"(ok:["a"," b ","","c","d","  ","e","f"])"_s;
    QTest::newRow("split without subtasks")
        << u"split"_s << 200 << content(u"sure!"_s) << u"error:decodingError"_s;
    // Text that is empty after trimming still counts as a successful answer, not as missing
    // content.
    QTest::newRow("whitespace-only chat") << u"chat"_s << 200 << content(u" \n\t \n"_s) << u"ok:"_s;
    QTest::newRow("chat trimmed") << u"chat"_s << 200 << content(u"\n  まず報告書を書きましょう。\n\n"_s)
                                  << u"ok:まず報告書を書きましょう。"_s;
}

void TestOpenRouterTaskSorter::answers()
{
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    FakeOpenRouterServer server;
    server.setResponse({status, body, {}, false});
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);
    QTEST(run(sorter, operation), "expected");
    // A failure status such as 401 or 500 must not lead to a second attempt.
    QCOMPARE(server.requests().size(), 1);
}

void TestOpenRouterTaskSorter::answerSizeIsCapped_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("unannounced");
    QTest::addColumn<QString>("expected");

    // The limit is inclusive: an answer of exactly cap bytes is accepted and cap + 1 is refused.
    // Both ends are tested with unannounced off and on, and the outcome must not depend on it.
    const qsizetype cap = OpenRouterTaskSorter::kMaximumAnswerBytes;
    QTest::newRow("at the cap") << cap << false << u"ok:fits"_s;
    QTest::newRow("at the cap, unannounced") << cap << true << u"ok:fits"_s;
    QTest::newRow("over the cap") << cap + 1 << false << u"error:badResponse"_s;
    QTest::newRow("over the cap, unannounced") << 3 * cap << true << u"error:badResponse"_s;
}

void TestOpenRouterTaskSorter::answerSizeIsCapped()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, unannounced);

    // A valid answer padded with white space after its JSON to the wanted size.
    FakeOpenRouterServer::Response response = FakeOpenRouterServer::answer(u"fits"_s);
    // White space after the JSON keeps the body valid, so size is the only thing that can make it
    // fail. The wanted size has to be at least that of the bare answer; below that no padding
    // would be added.
    response.body += QByteArray(size - response.body.size(), ' ');
    response.unannounced = unannounced;
    FakeOpenRouterServer server;
    server.setResponse(response);
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);
    QTEST(run(sorter, u"chat"_s), "expected");
}

void TestOpenRouterTaskSorter::transportFailures()
{
    FakeOpenRouterServer server;
    // The text is there to give the server something to break off in the middle of.
    FakeOpenRouterServer::Response halfAnswer = FakeOpenRouterServer::answer(u"a long enough answer text"_s);
    halfAnswer.closeMidAnswer = true;
    server.setResponse(halfAnswer);
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);
    // Only the beginning is compared, because the detail in the parentheses depends on the network
    // failure.
    QVERIFY(run(sorter, u"chat"_s).startsWith("error:networkError("_L1));

    // Listening on port 0 lets the system pick a free port. The number has to be read before
    // close(), as a closed server reports 0. Afterwards nobody listens there and the connection is
    // refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl nobody(u"http://127.0.0.1:"_s + QString::number(closed.serverPort()));
    closed.close();
    OpenRouterTaskSorter unreachable(std::make_unique<NetworkHttpTransport>(), nobody, nullptr);
    QVERIFY(run(unreachable, u"priority"_s).startsWith("error:networkError("_L1));
}

void TestOpenRouterTaskSorter::missingKeySendsNothing_data()
{
    QTest::addColumn<QString>("keyOverride");
    QTest::addColumn<QString>("operation");

    QTest::newRow("nothing, priority") << QString() << u"priority"_s;
    // A key of nothing but white space is empty after trimming and counts as no key.
    QTest::newRow("blank setting, split") << u" \n "_s << u"split"_s;
    // A line break inside the key is not removed by trimming and would end the header line early.
    // Such a key is treated as missing, while one with line breaks only at its ends is used, as
    // requests() shows.
    QTest::newRow("header injection, chat") << u"sk-a\r\nX-Other: 1"_s << u"chat"_s;
}

void TestOpenRouterTaskSorter::missingKeySendsNothing()
{
    QFETCH(QString, keyOverride);
    QFETCH(QString, operation);

    FakeOpenRouterServer server;
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);
    QCOMPARE(run(sorter, operation, keyOverride), u"error:missingAPIKey"_s);
    // One turn of the event loop lets a connection that was started by mistake reach the server
    // before the count is read.
    QTest::qWait(0);
    QCOMPARE(server.connectionCount(), 0);
}

void TestOpenRouterTaskSorter::redirectsStayOnTheOrigin()
{
    FakeOpenRouterServer elsewhere;
    // A followed redirect would end as "ok:{}", since chat accepts any text, and so fail the check
    // below.
    elsewhere.setResponse(FakeOpenRouterServer::answer(u"{}"_s));
    FakeOpenRouterServer server;
    // 307 asks the client to repeat the POST with its body at the new address. The other server
    // differs from the first only in its port, which already makes it another origin.
    server.setResponse({307, {}, elsewhere.origin().toEncoded() + "/api/v1/chat/completions", false});
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);

    QVERIFY(run(sorter, u"chat"_s).startsWith("error:"_L1));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(elsewhere.connectionCount(), 0);
}

void TestOpenRouterTaskSorter::goneContextHearsNothing()
{
    FakeOpenRouterServer server;
    server.setResponse(FakeOpenRouterServer::answer(u"late"_s));
    OpenRouterTaskSorter sorter(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);

    bool answered = false;
    auto context = std::make_unique<QObject>();
    sorter.chat(u"?"_s, {}, {}, u"sk-test"_s, {}, context.get(),
                [&](const AIResult<QString> &) { answered = true; });
    // The request has to be at the server before the context goes, otherwise the test would cover
    // an exchange that had not really begun.
    QVERIFY(server.waitForRequests(1));
    // Going away aborts the exchange there and then, so nothing can arrive afterwards.
    context.reset();
    QTest::qWait(0);
    QVERIFY(!answered);

    auto other = std::make_unique<QObject>();
    // Without a key the error is known at once but delivered later, as run() checks. The context
    // dies in between, so the pending delivery has to be dropped as well.
    sorter.chat(u"?"_s, {}, {}, QString(), {}, other.get(),
                [&](const AIResult<QString> &) { answered = true; });
    other.reset();
    QTest::qWait(0);
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(TestOpenRouterTaskSorter)
#include "TestOpenRouterTaskSorter.moc"
