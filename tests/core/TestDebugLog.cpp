/*
 * Checks when DebugLog counts as verbose and what its lines look like. The answer can come from
 * arguments, the KESTRANE_DEBUG variable, a Kestrane.conf file or a reader callback. A case sets
 * some of these and then asks isVerbose() or logs through a category. They are state of the whole
 * process, so cleanup() has to clear them before the next case.
 */
#include "DebugLog.h"
#include "LogTexts.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Runs without an application object, so that each case can decide whether one exists.
class TestDebugLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void verboseRule_data();
    void verboseRule();
    void flagChangedWhileRunning();
    void flagThroughTheApplicationsReader();
    void linesCarryCategoryAndLevel();
    void debugLinesOnlyWhileVerbose();

private:
    void writeSettings(const QByteArray &contents);

    // Shared by the whole run, so a file written under its config home outlasts the case that
    // wrote it.
    std::unique_ptr<TestEnvironment> m_environment;
};

namespace {

// Stands for an unset variable. An empty value cannot, because "set but empty" is a row of its
// own.
const QByteArray noValue = "<absent>";

void setEnvironment(const QByteArray &value)
{
    if (value == noValue)
        qunsetenv("KESTRANE_DEBUG");
    else
        qputenv("KESTRANE_DEBUG", value);
}

} // namespace

void TestDebugLog::initTestCase()
{
    m_environment = std::make_unique<TestEnvironment>();
}

// Qt Test calls this after each data row too, so a row without settings finds no file.
void TestDebugLog::cleanup()
{
    qunsetenv("KESTRANE_DEBUG");
    DebugLog::setRawArguments({});
    DebugLog::setVerboseSettingReader({});
    QFile::remove(m_environment->configHome() + u"/Kestrane/Kestrane.conf"_s);
}

// Written as a person (or another program) would, past QSettings' own cache in this process.
void TestDebugLog::writeSettings(const QByteArray &contents)
{
    TestFiles::writeFile(m_environment->configHome() + u"/Kestrane/Kestrane.conf"_s, contents);
}

void TestDebugLog::verboseRule_data()
{
    QTest::addColumn<QStringList>("rawArguments");
    // Null: no application object; otherwise the application's arguments.
    QTest::addColumn<std::optional<QStringList>>("appArguments");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("verbose");

    const QStringList none;
    const QStringList verbose{u"kestrane"_s, u"--verbose"_s};
    const QStringList plain{u"kestrane"_s, u"--marketing-demo"_s};
    const std::optional<QStringList> noApp;

    QTest::newRow("nothing set") << plain << noApp << noValue << QByteArray() << false;
    QTest::newRow("raw --verbose") << verbose << noApp << noValue << QByteArray() << true;
    QTest::newRow("look-alike argument")
        << QStringList{u"--verbose=1"_s, u"-verbose"_s} << noApp << noValue << QByteArray() << false;
    QTest::newRow("application's --verbose")
        << none << std::optional(verbose) << noValue << QByteArray() << true;
    // The application's list replaces the raw one and is not merged with it: --verbose is in the
    // raw list alone, and the answer is false.
    QTest::newRow("application's arguments win over raw ones")
        << verbose << std::optional(plain) << noValue << QByteArray() << false;
    QTest::newRow("KESTRANE_DEBUG=1") << plain << noApp << QByteArray("1") << QByteArray() << true;
    // The value is compared as text, not parsed: 01, true and a 1 with a trailing space all leave
    // the flag off.
    QTest::newRow("KESTRANE_DEBUG=01") << plain << noApp << QByteArray("01") << QByteArray() << false;
    QTest::newRow("KESTRANE_DEBUG=true") << plain << noApp << QByteArray("true") << QByteArray() << false;
    QTest::newRow("KESTRANE_DEBUG=\"1 \"") << plain << noApp << QByteArray("1 ") << QByteArray() << false;
    QTest::newRow("KESTRANE_DEBUG empty") << plain << noApp << QByteArray("") << QByteArray() << false;
    QTest::newRow("settings true") << plain << noApp << noValue
                                   << QByteArray("[General]\nKestrane.DebugVerbose=true\n") << true;
    QTest::newRow("settings false") << plain << noApp << noValue
                                    << QByteArray("[General]\nKestrane.DebugVerbose=false\n") << false;
    // A value other than 1 does not veto the setting: 0 together with a true setting is still
    // verbose.
    QTest::newRow("settings true under KESTRANE_DEBUG=0")
        << plain << noApp << QByteArray("0") << QByteArray("[General]\nKestrane.DebugVerbose=true\n") << true;
    QTest::newRow("other settings only")
        << plain << noApp << noValue << QByteArray("[General]\nKestrane.Other=true\n") << false;
}

void TestDebugLog::verboseRule()
{
    QFETCH(QStringList, rawArguments);
    QFETCH(std::optional<QStringList>, appArguments);
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, settings);
    QFETCH(bool, verbose);

    DebugLog::setRawArguments(rawArguments);
    setEnvironment(environment);
    if (!settings.isEmpty())
        writeSettings(settings);

    if (!appArguments) {
        QCOMPARE(DebugLog::isVerbose(), verbose);
        return;
    }
    // QCoreApplication keeps referring to argc and argv, and argv points into storage, so all
    // three are declared before it and outlive it.
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    for (const QString &argument : *appArguments)
        storage.push_back(argument.toLocal8Bit());
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    int argc = static_cast<int>(argv.size());
    QCoreApplication application(argc, argv.data());
    QCOMPARE(DebugLog::isVerbose(), verbose);
}

void TestDebugLog::flagChangedWhileRunning()
{
    QVERIFY(!DebugLog::isVerbose());
    writeSettings("[General]\nKestrane.DebugVerbose=true\n");
    // Nothing but the file changed since the last call, so isVerbose() must look at it again and
    // not keep its first answer.
    QVERIFY(DebugLog::isVerbose());
    writeSettings("[General]\nKestrane.DebugVerbose=false\n");
    QVERIFY(!DebugLog::isVerbose());
}

void TestDebugLog::flagThroughTheApplicationsReader()
{
    int argc = 1;
    char name[] = "kestrane";
    char *argv[] = {name};
    QCoreApplication application(argc, argv);
    // File and reader disagree on purpose, so the answer tells which one was asked.
    writeSettings("[General]\nKestrane.DebugVerbose=false\n");
    DebugLog::setVerboseSettingReader([] { return true; });
    QVERIFY(DebugLog::isVerbose());
    // A worker reads the file itself: the reader's storage belongs to the main thread.
    bool fromWorker = true;
    // fromWorker starts as true, the opposite of the expected answer, so a worker that stored
    // nothing fails the check. It is read after wait() has confirmed the end of the thread.
    std::unique_ptr<QThread> worker(QThread::create([&fromWorker] { fromWorker = DebugLog::isVerbose(); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QVERIFY(!fromWorker);
    DebugLog::setVerboseSettingReader({});
    QVERIFY(!DebugLog::isVerbose());
}

void TestDebugLog::linesCarryCategoryAndLevel()
{
    CapturingLogSink capture;
    // Info and error lines appear although this case turns no flag on. The category of guard_() is
    // written without the underscore.
    DebugLog::app().info(u"a"_s);
    DebugLog::timer().error(u"b"_s);
    DebugLog::guard_().info(u"c"_s);
    DebugLog::store().info(u"d"_s);
    DebugLog::ui().error(u"e"_s);
    DebugLog::login().info(u"f"_s);
    QCOMPARE(logTexts(capture), QStringList({u"app info: a"_s, u"timer error: b"_s, u"guard info: c"_s,
                                             u"store info: d"_s, u"ui error: e"_s, u"login info: f"_s}));
}

void TestDebugLog::debugLinesOnlyWhileVerbose()
{
    CapturingLogSink capture;
    DebugLog::store().debug(u"hidden"_s);
    qputenv("KESTRANE_DEBUG", "1");
    // The flag is looked up at each call, and the line dropped earlier is not delivered late.
    DebugLog::store().debug(u"shown"_s);
    QCOMPARE(logTexts(capture), QStringList{u"store debug: shown"_s});
}

// Only one QCoreApplication may exist at a time, so a main that made its own would collide with
// those built inside the cases.
QTEST_APPLESS_MAIN(TestDebugLog)
#include "TestDebugLog.moc"
