/*
 * Checks the exact bytes the stderr sink writes and how the journal sink decides whether a journal
 * is there. The first test points the process's stderr at a temporary file for one write and
 * compares the file with the row's line. The second creates and closes a datagram socket of its
 * own in place of the journal's.
 */
#include "JournalLogSink.h"
#include "StderrLogSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestLogSinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stderrEntryIsOneLine_data();
    void stderrEntryIsOneLine();
    void journalReachableOnlyWhenSomeoneListens();
};

void TestLogSinks::stderrEntryIsOneLine_data()
{
    // The level travels as an int and is cast back in the test, so the enum need not be known to
    // Qt's meta-type system.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("info") << int(LogSink::Level::info) << u"ready open=2"_s
                          << QByteArray("[app] info: ready open=2\n");
    QTest::newRow("error") << int(LogSink::Level::error) << u"failed"_s
                           << QByteArray("[app] error: failed\n");
    QTest::newRow("debug") << int(LogSink::Level::debug) << u"tick"_s << QByteArray("[app] debug: tick\n");
    // The message must be printed as data; used as a format string, %s and %n would read or write
    // through arguments that do not exist.
    QTest::newRow("format directives") << int(LogSink::Level::info) << u"%s %n %{public}s 100%"_s
                                       << QByteArray("[app] info: %s %n %{public}s 100%\n");
    QTest::newRow("non-ASCII") << int(LogSink::Level::info) << u"🍅 作業終了"_s
                               << QByteArray("[app] info: ") + u"🍅 作業終了"_s.toUtf8() + '\n';
    // Outside text must not forge a second entry nor drive the terminal.
    QTest::newRow("forged entry") << int(LogSink::Level::info)
                                  << u"inbox item: a\n[store] error: saved state lost"_s
                                  << QByteArray(
                                         "[app] info: inbox item: a\\n[store] error: saved state lost\n");
    QTest::newRow("terminal escapes") << int(LogSink::Level::info) << u"\x1b]0;owned\x07\x1b[2J\r\t"_s
                                      << QByteArray("[app] info: \\x1b]0;owned\\x07\\x1b[2J\\r\\t\n");
    QTest::newRow("C1 and separators") << int(LogSink::Level::info) << u"a\u009bb\u2028c\\d"_s
                                       << QByteArray("[app] info: a\\x9bb\\u2028c\\\\d\n");
}

void TestLogSinks::stderrEntryIsOneLine()
{
    QFETCH(int, level);
    QFETCH(QString, message);
    QFETCH(QByteArray, line);

    QTemporaryDir directory;
    const QByteArray path = QFile::encodeName(directory.filePath(u"stderr"_s));
    // Empties the buffer first, so that earlier output does not end up in the capture.
    std::fflush(stderr);
    // Keeps the real stderr under a second descriptor, to be put back after the write.
    const int saved = ::dup(STDERR_FILENO);
    FILE *capture = std::fopen(path.constData(), "w");
    // Checked before the redirection: a failure here returns with stderr still in place.
    QVERIFY(capture);
    ::dup2(::fileno(capture), STDERR_FILENO);
    StderrLogSink().write(static_cast<LogSink::Level>(level), u"app"_s, message);
    // Flushed before the descriptor is switched back, or buffered text would go to the real stderr
    // and be missing from the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(capture);

    QFile written(QFile::decodeName(path));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), line);
}

void TestLogSinks::journalReachableOnlyWhenSomeoneListens()
{
    QTemporaryDir directory;
    const QString socketPath = directory.filePath(u"socket"_s);
    // Nothing exists at the path yet.
    QVERIFY(!JournalLogSink::isReachable(socketPath));

    // A datagram socket is reachable once it is bound; it needs no listen() or accept().
    const int listener = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    QVERIFY(listener >= 0);
    // Zeroed, because the memcpy below copies the path without its terminating null byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    QVERIFY(JournalLogSink::isReachable(socketPath));

    // A socket file left behind by a stopped journal.
    ::close(listener);
    // Closing a socket does not remove its file, so the existence of the file alone must not count
    // as a reachable journal.
    QVERIFY(QFile::exists(socketPath));
    QVERIFY(!JournalLogSink::isReachable(socketPath));
}

QTEST_GUILESS_MAIN(TestLogSinks)
#include "TestLogSinks.moc"
