/*
 * Checks the command line debug modes in two stages. The dispatch table covers how
 * DebugCommand::parse turns arguments into a kind, titles, a goal or a usage message. The other
 * tests call the KestraneMain functions directly: the self-check runs alone, while split and sort
 * go through a real OpenRouterTaskSorter and network transport to a local fake server. That server
 * builds its answer from the ids it finds in the request, so the sort rows can name tasks by
 * position.
 */
#include "DebugCommand.h"
#include "FakeOpenRouterServer.h"
#include "KestraneMain.h"
#include "NetworkHttpTransport.h"
#include "OpenRouterTaskSorter.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestDebugCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data();
    void dispatch();
    void selfCheck();
    void aiModes_data();
    void aiModes();
};

// Lets Kind be used as a test data column and fetched again; the macro has to stand outside any
// namespace or class.
Q_DECLARE_METATYPE(DebugCommand::Kind)

void TestDebugCommand::dispatch_data()
{
    using Kind = DebugCommand::Kind;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("usage");

    // Parsing must give these texts word for word.
    const QString splitUsage = u"--debug-split requires a task title"_s;
    const QString sortUsage = u"--debug-sort requires at least two task titles"_s;

    QTest::newRow("none") << QStringList{} << Kind::none << QStringList{} << QString() << QString();
    QTest::newRow("lone goal") << QStringList{u"--goal"_s} << Kind::none << QStringList{} << QString()
                               << QString();
    QTest::newRow("unrelated") << QStringList{u"--verbose"_s, u"--marketing-demo"_s} << Kind::none
                               << QStringList{} << QString() << QString();
    // Split is looked for before sort, wherever it stands: the sort part here is complete, yet the
    // missing split title decides the result.
    QTest::newRow("split last") << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"--debug-split"_s}
                                << Kind::usageError << QStringList{} << QString() << splitUsage;
    QTest::newRow("split wins") << QStringList{u"--debug-split"_s, u"T"_s, u"--debug-sort"_s, u"A"_s, u"B"_s}
                                << Kind::split << QStringList{u"T"_s} << QString() << QString();
    // The argument right after --debug-split is the title whatever it looks like. Here --goal
    // serves twice, as the title and as the option that brings in G.
    QTest::newRow("split title is --goal") << QStringList{u"--debug-split"_s, u"--goal"_s, u"G"_s}
                                           << Kind::split << QStringList{u"--goal"_s} << u"G"_s << QString();
    QTest::newRow("sort goal after") << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"C"_s,
                                                    u"--goal"_s,       u"G"_s}
                                     << Kind::sort << QStringList{u"A"_s, u"B"_s, u"C"_s} << u"G"_s
                                     << QString();
    QTest::newRow("sort goal before") << QStringList{u"--goal"_s, u"G"_s, u"--debug-sort"_s, u"A"_s, u"B"_s}
                                      << Kind::sort << QStringList{u"A"_s, u"B"_s} << u"G"_s << QString();
    // An option ends the run of titles and B after the goal is not picked up again, so only A
    // counts and the minimum of two is missed.
    QTest::newRow("goal splits titles") << QStringList{u"--debug-sort"_s, u"A"_s, u"--goal"_s, u"G"_s, u"B"_s}
                                        << Kind::usageError << QStringList{} << QString() << sortUsage;
    QTest::newRow("verbose ends titles")
        << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"--verbose"_s, u"C"_s} << Kind::sort
        << QStringList{u"A"_s, u"B"_s} << QString() << QString();
    // Titles are counted, not inspected: two empty strings meet the minimum.
    QTest::newRow("empty titles count") << QStringList{u"--debug-sort"_s, QString(), QString()} << Kind::sort
                                        << QStringList{QString(), QString()} << QString() << QString();
    // The self-check option ends the titles after A, and the sort error takes precedence over
    // running the self-check.
    QTest::newRow("sort before self-check")
        << QStringList{u"--debug-sort"_s, u"A"_s, u"--debug-preserve-completed"_s} << Kind::usageError
        << QStringList{} << QString() << sortUsage;
    // A --goal with nothing after it leaves the goal empty and is no usage error.
    QTest::newRow("goal last") << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"--goal"_s} << Kind::sort
                               << QStringList{u"A"_s, u"B"_s} << QString() << QString();
    QTest::newRow("self-check") << QStringList{u"--debug-preserve-completed"_s} << Kind::preserveCompleted
                                << QStringList{} << QString() << QString();
    QTest::newRow("letter case") << QStringList{u"--Debug-Sort"_s, u"A"_s, u"B"_s} << Kind::none
                                 << QStringList{} << QString() << QString();
    QTest::newRow("single hyphen") << QStringList{u"-debug-split"_s, u"A"_s} << Kind::none << QStringList{}
                                   << QString() << QString();
}

void TestDebugCommand::dispatch()
{
    QFETCH(QStringList, arguments);
    QFETCH(DebugCommand::Kind, kind);
    QFETCH(QStringList, titles);
    QFETCH(QString, goal);
    QFETCH(QString, usage);
    const DebugCommand command = DebugCommand::parse(arguments);
    QCOMPARE(command.kind, kind);
    QCOMPARE(command.taskTitles, titles);
    QCOMPARE(command.mediumGoal, goal);
    QCOMPARE(command.usageMessage, usage);
}

void TestDebugCommand::selfCheck()
{
    const auto result = KestraneMain::runDebugPreserveCompleted();
    QCOMPARE(result.exitStatus, 0);
    // The output is one JSON object closed by exactly one line break.
    QVERIFY(result.output.endsWith("}\n"));
    QVERIFY(!result.output.endsWith("\n\n"));
    const QJsonObject object = QJsonDocument::fromJson(result.output).object();
    QCOMPARE(object.value("count"_L1).toInt(), 4);
    QCOMPARE(object.value("contains_child"_L1), QJsonValue(true));
    QCOMPARE(object.value("contains_completed"_L1), QJsonValue(true));
    // Keys come out sorted.
    const QByteArray out = result.output;
    QVERIFY(out.indexOf("contains_child") < out.indexOf("contains_completed"));
    QVERIFY(out.indexOf("contains_completed") < out.indexOf("count"));
    // indexOf gives -1 for an absent key, so this line also fails when "titles" is missing.
    QVERIFY(out.indexOf("count") < out.indexOf("titles"));
}

void TestDebugCommand::aiModes_data()
{
    QTest::addColumn<QString>("environmentKey");
    QTest::addColumn<QStringList>("titles"); // one title: the split mode
    QTest::addColumn<QString>("goal");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");   // "{ids}" stands for ordered_ids built from the indices below
    QTest::addColumn<QList<int>>("order"); // positions among the sent tasks; -1 is an id nobody sent
    QTest::addColumn<QByteArray>("stdoutJson");
    QTest::addColumn<QByteArray>("stderrText");
    QTest::addColumn<int>("exitStatus");

    const QStringList three = {u"A"_s, u"B"_s, u"C"_s};
    // Index 2 is C and index 0 is A, so the expected order is C, A. B was left out of the answer
    // and is not added back.
    QTest::newRow("sort: two of three, in answer order")
        << u"sk-env"_s << three << QString() << 200 << u"{ids}"_s << QList<int>{2, 0}
        << QByteArray(R"({"ordered_tasks":["C","A"]})") << QByteArray() << 0;
    // The answer holds B's id, an unknown id and B's id again. The unknown one disappears, the
    // repetition stays.
    QTest::newRow("sort: unknown id dropped, repeated id twice")
        << u"sk-env"_s << three << u"Ship it"_s << 200 << u"{ids}"_s << QList<int>{1, -1, 1}
        << QByteArray(R"({"ordered_tasks":["B","B"]})") << QByteArray() << 0;
    // The code fence around the JSON is tolerated, while the empty title and the spaces around b
    // come through untouched.
    QTest::newRow("split: titles exactly as answered")
        << u"sk-env"_s << QStringList{u"Report"_s} << u"Ship it"_s << 200
        << uR"(```{"subtasks":["a",""," b "]}```)"_s << QList<int>{}
        << QByteArray(R"({"subtasks":["a",""," b "]})") << QByteArray() << 0;
    QTest::newRow("split: bad status")
        << u"sk-env"_s << QStringList{u"Report"_s} << QString() << 500 << u"{}"_s << QList<int>{}
        << QByteArray() << QByteArray("debug split failed: badResponse\n") << 1;
    // The null answer, unlike the "{}" of other rows, makes the responder send a reply with no
    // choices in it.
    QTest::newRow("sort: no choice") << u"sk-env"_s << three << QString() << 200 << QString() << QList<int>{}
                                     << QByteArray() << QByteArray("debug sort failed: missingContent\n")
                                     << 1;
    // The server would answer this row with status 200, so the error can only come from the empty
    // key.
    QTest::newRow("split: no key") << QString() << QStringList{u"Report"_s} << QString() << 200 << u"{}"_s
                                   << QList<int>{} << QByteArray()
                                   << QByteArray("debug split failed: missingAPIKey\n") << 1;
}

void TestDebugCommand::aiModes()
{
    QFETCH(QString, environmentKey);
    QFETCH(QStringList, titles);
    QFETCH(QString, goal);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QList<int>, order);
    QFETCH(QByteArray, stdoutJson);

    TestEnvironment environment;
    // Set before the client exists and for every row, so that no row depends on a key left by an
    // earlier one.
    qputenv("OPENROUTER_API_KEY", environmentKey.toUtf8());
    FakeOpenRouterServer server;
    // Runs for each request. The task ids are not known to the test beforehand, so they are read
    // from the "- id: " lines of the message at index 1, in the order they were sent.
    server.setResponder([&](const FakeOpenRouterServer::Request &request) {
        if (answer.isNull())
            return FakeOpenRouterServer::choices("[]");
        QStringList sent;
        static const QRegularExpression idLine(u"^- id: (.+)$"_s, QRegularExpression::MultilineOption);
        for (auto match = idLine.globalMatch(request.message(1)); match.hasNext();)
            sent.append(match.next().captured(1));
        QStringList ids;
        // Ids go back in lower case whatever their case in the request, and the client still has
        // to match them. A negative index gives a fixed id that belongs to no task.
        for (int index : std::as_const(order))
            ids.append(index < 0 ? u"00000000-1111-2222-3333-444444444444"_s : sent.value(index).toLower());
        // replace() changes the string in place, so it works on a copy of the row's answer. Rows
        // without "{ids}" pass through unchanged.
        FakeOpenRouterServer::Response response = FakeOpenRouterServer::answer(QString(answer).replace(
            u"{ids}"_s, uR"({"ordered_ids":[")"_s + ids.join(u"\",\""_s) + u"\"]}"_s));
        response.status = status;
        return response;
    });
    OpenRouterTaskSorter client(std::make_unique<NetworkHttpTransport>(), server.origin(), nullptr);

    const KestraneMain::DebugModeResult result =
        titles.size() == 1 ? KestraneMain::runDebugSplit(client, titles.constFirst(), goal)
                           : KestraneMain::runDebugSort(client, titles, goal);
    // Done before the checks, because a failing one returns from the function at once and would
    // leave the key in the environment.
    qunsetenv("OPENROUTER_API_KEY");

    QTEST(result.errorOutput, "stderrText");
    QTEST(result.exitStatus, "exitStatus");
    if (stdoutJson.isEmpty()) {
        QVERIFY(result.output.isEmpty());
    } else {
        // Comparing parsed documents ignores spacing; the layout is checked separately below.
        // Compact output with its closing line break would hold one '\n', so more than two shows
        // that it is indented.
        QCOMPARE(QJsonDocument::fromJson(result.output), QJsonDocument::fromJson(stdoutJson));
        QVERIFY(result.output.endsWith("}\n") && !result.output.endsWith("\n\n"));
        QVERIFY(result.output.count('\n') > 2); // pretty-printed
    }
    // The key must not show up in either output, on failure as well as on success.
    QVERIFY(!result.output.contains("sk-env") && !result.errorOutput.contains("sk-env"));

    if (environmentKey.isEmpty()) {
        // A missing key has to stop the call before any connection is opened.
        QCOMPARE(server.connectionCount(), 0);
        return;
    }
    // One request for every row with a key, including the one answered with 500: a failure is not
    // retried.
    QCOMPARE(server.requests().size(), 1);
    const FakeOpenRouterServer::Request &request = server.requests().constFirst();
    QCOMPARE(request.headers.value("authorization"), "Bearer sk-env");
    QCOMPARE(request.json().value("model"_L1).toString(), u"~anthropic/claude-sonnet-latest"_s);
    // An empty goal is spelled out as "not set". The line break in the expected text makes sure
    // nothing follows the goal on its line.
    QVERIFY(request.message(1).contains(u"Medium-term goal: "_s + (goal.isEmpty() ? u"not set"_s : goal) +
                                        u'\n'));
}

// No widgets are involved, so a plain core application with its event loop is enough.
QTEST_GUILESS_MAIN(TestDebugCommand)
#include "TestDebugCommand.moc"
