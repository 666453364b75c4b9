/*
 * Checks which event id each sound name maps to, and that playing sounds stays harmless where
 * there is no sound device. The data-driven test needs no device for the mapping and then plays
 * each name twice. The other test points standard error at a temporary file for as long as a
 * player lives, restores it, and only then judges the captured text and the log.
 */
#include "CanberraSoundPlayer.h"
#include "CapturingLogSink.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestCanberraSoundPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsThemeEvents_data();
    void playsThemeEvents();
    void quietWithoutSoundDevice();

private:
    TestEnvironment m_environment;
};

void TestCanberraSoundPlayer::playsThemeEvents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("eventId");

    QTest::newRow("Tink") << u"Tink"_s << QByteArray("message");
    QTest::newRow("Funk") << u"Funk"_s << QByteArray("dialog-warning");
    QTest::newRow("Glass") << u"Glass"_s << QByteArray("complete");
    // Names outside the table, including a known name in the wrong case, give an empty id, and the
    // test still plays them.
    QTest::newRow("unknown name") << u"Basso"_s << QByteArray();
    QTest::newRow("case matters") << u"tink"_s << QByteArray();
}

// The test machine has no sound server: playing must return quietly all the same.
void TestCanberraSoundPlayer::playsThemeEvents()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, eventId);
    QCOMPARE(CanberraSoundPlayer::eventIdFor(name), eventId);
    CanberraSoundPlayer player;
    player.play(name);
    player.play(name);
}

// Where no sound can be played (the test machine has no sound device), standard error stays empty and the log
// says so once, however many sounds are asked for.
void TestCanberraSoundPlayer::quietWithoutSoundDevice()
{
    CapturingLogSink log;
    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    QVERIFY(saved >= 0);
    // Swapping the descriptor, not the stream, also catches text that a library writes straight to
    // descriptor 2.
    QVERIFY(::dup2(capture.handle(), STDERR_FILENO) >= 0);
    {
        CanberraSoundPlayer player(&log);
        for (const QString &name : {u"Tink"_s, u"Funk"_s, u"Glass"_s, u"Tink"_s})
            player.play(name);
        // Runs the event loop for 200 ms so that late output still lands in the capture. The
        // player is destroyed before standard error is restored, so its teardown is covered too.
        QTest::qWait(200);
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    // A second open starts reading at offset 0, while the capture's own handle shares its offset
    // with the redirected standard error.
    QFile written(capture.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), QString());
    const QList<QString> lines = log.messages(u"app"_s);
    if (lines.isEmpty())
        QSKIP("this machine plays sounds");
    // Four sounds were asked for, yet one line is expected.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(u"sounds unavailable: "_s), qPrintable(lines.constFirst()));
}

QTEST_GUILESS_MAIN(TestCanberraSoundPlayer)
#include "TestCanberraSoundPlayer.moc"
