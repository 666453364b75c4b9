#include "CanberraSoundPlayer.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCanberraSoundPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsThemeEvents_data();
    void playsThemeEvents();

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

QTEST_GUILESS_MAIN(TestCanberraSoundPlayer)
#include "TestCanberraSoundPlayer.moc"
