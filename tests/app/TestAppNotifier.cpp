/*
 * Checks the notifier that AppServices::createNotifier builds, against a fake notification server
 * on a dbus-daemon started for the test. The bus address goes into the environment first, since
 * the notifier is created without being given one. A single test then posts three notifications
 * and compares what reached the server with what was logged.
 */
#include "AppServices.h"
#include "FakeNotificationServer.h"
#include "FreedesktopNotifier.h"
#include "LogTexts.h"
#include "Notifier.h"
#include "PrivateSessionBus.h"
#include "TestEnvironment.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The process's notifier on the (private) session bus, as the application composes it, and its log lines.
class TestAppNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void logsPermissionPostsAndFailures();

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<PrivateSessionBus> m_bus;
};

void TestAppNotifier::initTestCase()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), "dbus-daemon did not start");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
}

void TestAppNotifier::logsPermissionPostsAndFailures()
{
    FakeNotificationServer server(m_bus->address());
    QVERIFY(server.registerService());
    CapturingLogSink capture;
    const std::unique_ptr<FreedesktopNotifier> notifier = AppServices::createNotifier();

    qputenv("KESTRANE_DEBUG", "1");
    notifier->requestPermissionIfNeeded();
    notifier->notify(u"A"_s, u"a"_s, u"kestrane.pomodoro.work-done"_s);
    // Asking again must not log the grant a second time; the comparison below expects it once.
    notifier->requestPermissionIfNeeded();
    QTRY_COMPARE(server.notifications.size(), 1);
    QTRY_COMPARE(logTexts(capture), QStringList({u"app info: notification permission granted=true"_s,
                                                 u"app debug: notification posted: A"_s}));

    qunsetenv("KESTRANE_DEBUG");
    capture.lines.clear();
    notifier->notify(u"B"_s, u"b"_s, u"kestrane.pomodoro.work-done"_s);
    // Waiting until B has arrived before setting the error keeps B a success.
    QTRY_COMPARE(server.notifications.size(), 2);
    server.notifyError = u"boom"_s;
    notifier->notify(u"C"_s, u"c"_s, u"kestrane.pomodoro.work-done"_s);
    QTRY_COMPARE(server.notifications.size(), 3);
    // B left no line: posts are logged at debug level, and the variable is unset by now.
    QTRY_COMPARE(logTexts(capture), QStringList{u"app error: notification schedule failed: boom"_s});
    // A and B share an identifier, so B names A's id as the one to replace.
    QCOMPARE(server.notifications.at(1).replacesId, server.notifications.at(0).id);
    QCOMPARE(server.capabilityCalls, 1);
}

QTEST_GUILESS_MAIN(TestAppNotifier)
#include "TestAppNotifier.moc"
