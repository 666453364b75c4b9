/*
 * Checks where an OpenRouter key comes from: apiKey() takes it from a setting or the environment,
 * and the import calls ask the 1Password command line tool. describe() turns each result into one
 * string, so keys and failures are compared alike. The import tests put a FakeOnePassword in place
 * before the call, and the two table-driven ones also compare its recorded invocations, which pins
 * down where the search stops as well as what it returns. init() runs before each row, so no
 * variable set by an earlier row is still there.
 */
#include "FakeOnePassword.h"
#include "OpenRouterAPIKeyProvider.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QTest>
#include <QThread>
#include <memory>

using namespace Qt::StringLiterals;

class TestOpenRouterAPIKeyProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void apiKey_data();
    void apiKey();
    void fixedReferences_data();
    void fixedReferences();
    void itemSearch_data();
    void itemSearch();
    void toolMissing();
    void backgroundImportAnswersOnTheCallersThread();
    // Last: the key it takes out of the environment stays taken for the process.
    void environmentKeyIsKeptFromChildProcesses();

private:
    // Replaced in init() for each row, and held here so that it outlives the test function that
    // runs after it.
    std::unique_ptr<TestEnvironment> m_environment;
};

namespace {

// A found key appears bare and a failure gets the prefix "error:", so a row can expect either one
// in the same text column.
QString describe(const AIResult<QString> &result)
{
    return result.ok() ? result.value() : u"error:"_s + result.error().description();
}

} // namespace

void TestOpenRouterAPIKeyProvider::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    qunsetenv("OPENROUTER_API_KEY");
}

void TestOpenRouterAPIKeyProvider::apiKey_data()
{
    QTest::addColumn<QString>("keyOverride");
    QTest::addColumn<bool>("environmentSet");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("expected");

    const QString missing = u"error:missingAPIKey"_s;
    QTest::newRow("setting trimmed") << u"  sk-set \n"_s << true << u"sk-env"_s << u"sk-set"_s;
    // Trimming leaves this setting empty, so the environment is used. Its value is not trimmed: "
    // sk-env " keeps both spaces.
    QTest::newRow("blank setting uses the environment as it stands")
        << u" \n\t "_s << true << u" sk-env "_s << u" sk-env "_s;
    QTest::newRow("environment empty") << QString() << true << QString() << missing;
    QTest::newRow("nothing at all") << QString() << false << QString() << missing;
    // A setting that is present but refused ends the lookup. "sk-env" is available here, yet the
    // result is missingAPIKey and not the environment's key.
    QTest::newRow("setting with a line break inside")
        << u"sk-a\nX-Evil: 1"_s << true << u"sk-env"_s << missing;
    // The line break at the end counts because the environment value is taken untrimmed. The same
    // ending on a setting would be trimmed away, as in the first row.
    QTest::newRow("environment with a line break") << QString() << true << u"sk-env\r\n"_s << missing;
    QTest::newRow("environment with a tab") << QString() << true << u"sk\tenv"_s << missing;
    QTest::newRow("setting with a line separator") << u"sk\u2028x"_s << false << QString() << missing;
    QTest::newRow("setting with DEL") << u"sk\u007Fx"_s << false << QString() << missing;
}

void TestOpenRouterAPIKeyProvider::apiKey()
{
    QFETCH(QString, keyOverride);
    QFETCH(bool, environmentSet);
    QFETCH(QString, environment);

    // Keeps an empty variable apart from one that is not set at all; both must end in
    // missingAPIKey.
    if (environmentSet)
        qputenv("OPENROUTER_API_KEY", environment.toUtf8());
    QTEST(describe(OpenRouterAPIKeyProvider::apiKey(keyOverride)), "expected");
}

void TestOpenRouterAPIKeyProvider::fixedReferences_data()
{
    QTest::addColumn<QStringList>("outputs"); // per reference, in order; a null text leaves it unset
    // Parallel to outputs: entry i is the exit code of the run that answers reference i, so a row
    // needs a code for each text it lists.
    QTest::addColumn<QList<int>>("exitCodes");
    QTest::addColumn<int>("stderrBytes"); // written by every answering run
    QTest::addColumn<QString>("expected");
    // Counts the tool's runs. Up to the number of references these are all reads; one more means
    // that the item list was asked for too.
    QTest::addColumn<int>("runs");

    QTest::newRow("first reference") << QStringList{u"sk-first\n"_s} << QList<int>{0} << 0 << u"sk-first"_s
                                     << 1;
    QTest::newRow("second reference stops there")
        << QStringList{QString(), u"  sk-second  \n"_s, u"sk-third"_s} << QList<int>{0, 0, 0} << 0
        << u"sk-second"_s << 2;
    QTest::newRow("white space only is skipped")
        << QStringList{u" \n"_s, u"sk-second"_s} << QList<int>{0, 0} << 0 << u"sk-second"_s << 2;
    // The exit code decides before the text does: "sk-bad" comes with code 3 and is passed over,
    // so the second read supplies the key.
    QTest::newRow("failing run is skipped despite its output")
        << QStringList{u"sk-bad"_s, u"sk-good"_s} << QList<int>{3, 0} << 0 << u"sk-good"_s << 2;
    QTest::newRow("last reference") << QStringList{QString(), QString(), QString(), QString(),
                                                   QString(), QString(), QString(), u"sk-8"_s}
                                    << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << 0 << u"sk-8"_s << 8;
    // A child process blocks once its stderr pipe is full and nobody reads it. A million bytes is
    // meant to overfill that pipe, so the import has to drain stderr to get its answer.
    QTest::newRow("large stderr does not block")
        << QStringList{u"sk-loud"_s} << QList<int>{0} << 1'000'000 << u"sk-loud"_s << 1;
    // Trimming removes the outer line break but not the inner one, and the second text holds a
    // control character. Unlike a refused setting, a refused read lets the search go on, so the
    // third run gives the key.
    QTest::newRow("key with a line break inside is refused")
        << QStringList{u"sk-or-v1\nabc\n"_s, u"sk\u0007bell"_s, u"sk-good"_s} << QList<int>{0, 0, 0} << 0
        << u"sk-good"_s << 3;
    // Nine runs are eight reads without an answer and then the item list, which offers nothing
    // either.
    QTest::newRow("nothing anywhere") << QStringList{} << QList<int>{} << 0 << u"error:missingAPIKey"_s << 9;
}

void TestOpenRouterAPIKeyProvider::fixedReferences()
{
    QFETCH(QStringList, outputs);
    QFETCH(QList<int>, exitCodes);
    QFETCH(int, stderrBytes);
    QFETCH(int, runs);

    FakeOnePassword op;
    const QStringList &references = OpenRouterAPIKeyProvider::onePasswordReferences();
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        // A null text registers no answer for that reference, which differs from registering one
        // that is only white space.
        if (!outputs.at(i).isNull())
            op.setRead(references.at(i), {outputs.at(i).toUtf8(), exitCodes.at(i), stderrBytes});
    }

    QTEST(describe(OpenRouterAPIKeyProvider::importFromOnePassword()), "expected");

    QStringList expectedRuns;
    // Both bounds matter: with runs at 9 and eight references the loop stops after eight reads,
    // and the item list is added below.
    for (int i = 0; i < runs && i < references.size(); ++i)
        expectedRuns.append(u"read "_s + references.at(i));
    if (runs > references.size())
        expectedRuns.append(u"item list --format json"_s);
    // Compares order and number as well as content, so a read made after the key was found fails
    // the row.
    QCOMPARE(op.invocations(), expectedRuns);
}

void TestOpenRouterAPIKeyProvider::itemSearch_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("items"); // id, JSON, id, JSON, ...
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("fetched");

    // Only "o1" and "o2" are candidates. Titles match in any letter case and with or without the
    // space, "Router admin" does not match, and entries whose id is absent or a number are
    // dropped.
    const QByteArray list = R"([{"id":"r1","title":"Router admin"},{"id":"o1","title":"My OPEN ROUTER key"},
        {"title":"OpenRouter without id"},{"id":7,"title":"openrouter numeric id"},{"id":"o2","title":"openrouter"}])";
    const QString missing = u"error:missingAPIKey"_s;

    QTest::newRow("capitals among other words; Router alone is no candidate")
        << list << QStringList{u"o1"_s, uR"({"fields":[{"label":"API Key","value":"  sk-o1 \n"}]})"_s}
        << u"sk-o1"_s << QStringList{u"o1"_s};
    QTest::newRow("id as the name when there is no label")
        << list
        << QStringList{u"o1"_s,
                       uR"({"fields":[{"id":"username","value":"me"},{"id":"password","value":"sk-pw"}]})"_s}
        << u"sk-pw"_s << QStringList{u"o1"_s};
    QTest::newRow("concealed type in capitals")
        << list
        << QStringList{u"o1"_s, uR"({"fields":[{"label":"token","type":"CONCEALED","value":"sk-c"}]})"_s}
        << u"sk-c"_s << QStringList{u"o1"_s};
    QTest::newRow("password purpose")
        << list << QStringList{u"o1"_s, uR"({"fields":[{"label":"x","purpose":"PASSWORD",
                                          "value":"sk-p"}]})"_s}
        << u"sk-p"_s << QStringList{u"o1"_s};
    // A value of one space counts as empty. The field labelled "note" has a value but does not
    // qualify, so the third field gives "sk-next".
    QTest::newRow("empty value passes to the next qualifying field")
        << list
        << QStringList{u"o1"_s,
                       uR"({"fields":[{"label":"credential","value":" "},{"label":"note","value":"no"},
            {"label":"password","value":"sk-next"}]})"_s}
        << u"sk-next"_s << QStringList{u"o1"_s};
    QTest::newRow("item without fields passes to the next candidate")
        << list
        << QStringList{u"o1"_s, uR"({"title":"x"})"_s, u"o2"_s,
                       uR"({"fields":[{"label":"credential","value":"sk-2"}]})"_s}
        << u"sk-2"_s << QStringList{u"o1"_s, u"o2"_s};
    // One entry that is not an object spoils the whole item, although the field after it would
    // qualify. The search still fetches "o2", for which no answer is registered, and ends without
    // a key.
    QTest::newRow("fields not all objects")
        << list << QStringList{u"o1"_s, uR"({"fields":[1,{"label":"credential","value":"sk"}]})"_s} << missing
        << QStringList{u"o1"_s, u"o2"_s};
    // The list is treated just as strictly: the stray string voids it, so "o1" is not fetched even
    // though its entry is well formed.
    QTest::newRow("list not an array of objects")
        << QByteArray(R"([{"id":"o1","title":"openrouter"},"x"])")
        << QStringList{u"o1"_s, uR"({"fields":[{"label":"credential","value":"sk"}]})"_s} << missing
        << QStringList{};
    QTest::newRow("value the lookup refuses")
        << list
        << QStringList{u"o1"_s, uR"({"fields":[{"label":"credential","value":"sk-a\r\nsk-b"}]})"_s, u"o2"_s,
                       uR"({"fields":[{"label":"credential","value":"sk-clean"}]})"_s}
        << u"sk-clean"_s << QStringList{u"o1"_s, u"o2"_s};
    QTest::newRow("list not JSON") << QByteArray("Sign in first") << QStringList{} << missing
                                   << QStringList{};
}

void TestOpenRouterAPIKeyProvider::itemSearch()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, items);
    QFETCH(QStringList, fetched);

    FakeOnePassword op;
    op.setItemList(list);
    // Takes the ids and JSON texts in pairs; the bound i + 1 keeps an unpaired last entry from
    // being read past the end.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        op.setItem(items.at(i), items.at(i + 1).toUtf8());

    QTEST(describe(OpenRouterAPIKeyProvider::importFromOnePassword()), "expected");

    QStringList expectedRuns;
    // No reference has an answer registered in this test, so each is read once, in order, before
    // the search turns to the item list.
    for (const QString &reference : OpenRouterAPIKeyProvider::onePasswordReferences())
        expectedRuns.append(u"read "_s + reference);
    expectedRuns.append(u"item list --format json"_s);
    for (const QString &id : std::as_const(fetched))
        expectedRuns.append(u"item get "_s + id + u" --format json --reveal"_s);
    QCOMPARE(op.invocations(), expectedRuns);
}

void TestOpenRouterAPIKeyProvider::toolMissing()
{
    FakeOnePassword op;
    // Without the tool the import reports the same missingAPIKey as a search that found nothing,
    // not an error of its own.
    op.removeTool();
    QCOMPARE(describe(OpenRouterAPIKeyProvider::importFromOnePassword()), u"error:missingAPIKey"_s);
}

void TestOpenRouterAPIKeyProvider::backgroundImportAnswersOnTheCallersThread()
{
    FakeOnePassword op;
    // The third reference is used, so the background search also has to pass two that have no
    // answer.
    op.setRead(OpenRouterAPIKeyProvider::onePasswordReferences().at(2), {"sk-bg\n"});

    QObject context;
    std::optional<QString> key;
    QThread *answeredOn = nullptr;
    OpenRouterAPIKeyProvider::importFromOnePasswordInBackground(&context,
                                                                [&](const AIResult<QString> &result) {
                                                                    key = describe(result);
                                                                    answeredOn = QThread::currentThread();
                                                                });
    // The callback must not run inside the call; it is delivered only once the wait below
    // processes events.
    QVERIFY(!key);
    QVERIFY(QTest::qWaitFor([&] { return key.has_value(); }, 30'000));
    QCOMPARE(*key, u"sk-bg"_s);
    QCOMPARE(answeredOn, QThread::currentThread());
}

void TestOpenRouterAPIKeyProvider::environmentKeyIsKeptFromChildProcesses()
{
    qputenv("OPENROUTER_API_KEY", "sk-env-secret");
    OpenRouterAPIKeyProvider::keepEnvironmentKeyFromChildProcesses();

    QProcess child;
    // The env program prints the environment it inherited, so its output shows directly what a
    // child process gets to see.
    child.start(u"/usr/bin/env"_s, {});
    QVERIFY(child.waitForFinished(30'000));
    QVERIFY(!child.readAllStandardOutput().contains("OPENROUTER_API_KEY"));
    // The key has to stay available to this process through apiKey() although children no longer
    // receive it.
    QCOMPARE(describe(OpenRouterAPIKeyProvider::apiKey(QString())), u"sk-env-secret"_s);
}

QTEST_GUILESS_MAIN(TestOpenRouterAPIKeyProvider)
#include "TestOpenRouterAPIKeyProvider.moc"
