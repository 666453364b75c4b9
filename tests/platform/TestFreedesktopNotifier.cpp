/*
 * Drives the notifier against a fake notification server on a private bus and checks what the
 * server received and which signals came back. The bus is shared by the whole run, while init()
 * gives each test a new server object, a new connection and a new notifier. The server is not
 * reachable until a test calls registerService(), so a test first sets the capabilities or the
 * error it should answer with. Answers arrive through the event loop, so the tests wait on a
 * signal spy before they look at the recorded notifications.
 */
#include "FakeNotificationServer.h"
#include "FreedesktopNotifier.h"
#include "PrivateSessionBus.h"
#include "TestEnvironment.h"

#include <QDBusServiceWatcher>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestFreedesktopNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void postsTitleBodyAndDefaultSound();
    void replacesTheNewestOfItsKind_data();
    void replacesTheNewestOfItsKind();
    void escapesBodyOnlyForMarkupServers_data();
    void escapesBodyOnlyForMarkupServers();
    void missingServiceIsReported();
    void refusedNotificationIsReported();
    void noBusAtAll();
    void restartedServiceStartsAfresh();

private:
    TestEnvironment m_environment;
    std::unique_ptr<PrivateSessionBus> m_bus;
    // Kept because cleanup() closes the connection by name, and the restart test uses it to get at
    // the notifier's own connection.
    QString m_connectionName;
    std::unique_ptr<FakeNotificationServer> m_server;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
};

void TestFreedesktopNotifier::initTestCase()
{
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), "dbus-daemon did not start");
}

void TestFreedesktopNotifier::init()
{
    // connectToBus() hands back the existing connection when a name is already taken, so the
    // counter gives each run of init() its own: notifier-1, notifier-2 and so on. init() also runs
    // before each data row.
    static int counter = 0;
    m_connectionName = u"notifier-%1"_s.arg(++counter);
    m_server = std::make_unique<FakeNotificationServer>(m_bus->address());
    m_notifier = std::make_unique<FreedesktopNotifier>(
        QDBusConnection::connectToBus(m_bus->address(), m_connectionName));
}

// The notifier and the server are destroyed while the connection is still registered under its
// name; the name is released last.
void TestFreedesktopNotifier::cleanup()
{
    m_notifier.reset();
    m_server.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void TestFreedesktopNotifier::postsTitleBodyAndDefaultSound()
{
    QVERIFY(m_server->registerService());
    // The spies are attached before notify(), so that no signal can be missed.
    QSignalSpy granted(m_notifier.get(), &FreedesktopNotifier::permissionGranted);
    QSignalSpy posted(m_notifier.get(), &FreedesktopNotifier::posted);

    // Two in a row before permission was ever asked: one question, both posted.
    m_notifier->notify(u"🍅 作業終了"_s, u"休憩しましょう"_s, u"kestrane.pomodoro.work-done"_s);
    m_notifier->notify(u"⏱ 残り5分"_s, u"集中"_s, u"kestrane.sprint.300"_s);
    // An explicit request while the question is already under way must not lead to a second one.
    m_notifier->requestPermissionIfNeeded();
    QTRY_COMPARE(posted.size(), 2);

    // Two notifications and one explicit request share a single capability query and a single
    // grant.
    QCOMPARE(m_server->capabilityCalls, 1);
    QCOMPARE(granted.size(), 1);
    QCOMPARE(m_server->notifications.size(), 2);
    const FakeNotificationServer::Notification &first = m_server->notifications.at(0);
    QCOMPARE(first.appName, u"Kestrane"_s);
    QCOMPARE(first.summary, u"🍅 作業終了"_s);
    QCOMPARE(first.body, u"休憩しましょう"_s);
    // In the notification protocol 0 means that nothing is replaced.
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);
    QCOMPARE(first.hints.value(u"desktop-entry"_s).toString(), u"app.kestrane.Kestrane"_s);
    // -1 leaves the time on screen to the server.
    QCOMPARE(first.expireTimeout, -1);
    // The signal carries the title as its first argument, and the posts are reported in the order
    // they were made.
    QCOMPARE(posted.at(0).at(0).toString(), u"🍅 作業終了"_s);
    QCOMPARE(m_server->notifications.at(1).summary, u"⏱ 残り5分"_s);
}

void TestFreedesktopNotifier::replacesTheNewestOfItsKind_data()
{
    QTest::addColumn<QStringList>("identifiers");
    QTest::addColumn<QList<uint>>("replacesIds");

    // The first post gets id 1 from the fake server, so the second of the same kind asks to
    // replace 1.
    QTest::newRow("same kind twice") << QStringList{u"a"_s, u"a"_s} << QList<uint>{0, 1};
    // The first "a" gets id 1 and the first "b" id 2; the later two then replace 1 and 2, each
    // within its own kind.
    QTest::newRow("kinds interleaved")
        << QStringList{u"a"_s, u"b"_s, u"a"_s, u"b"_s} << QList<uint>{0, 0, 1, 2};
    // A replacement keeps the id it replaced, so the third post names 1 again, not 2.
    QTest::newRow("three of a kind") << QStringList{u"a"_s, u"a"_s, u"a"_s} << QList<uint>{0, 1, 1};
}

void TestFreedesktopNotifier::replacesTheNewestOfItsKind()
{
    QFETCH(QStringList, identifiers);
    QFETCH(QList<uint>, replacesIds);

    QVERIFY(m_server->registerService());
    QSignalSpy posted(m_notifier.get(), &FreedesktopNotifier::posted);
    // All posted before any answer arrives: a later one must still wait for the id of an earlier one.
    for (const QString &identifier : identifiers)
        m_notifier->notify(u"title "_s + identifier, u"body"_s, identifier);
    QTRY_COMPARE(posted.size(), identifiers.size());

    // The ids are compared in the order of arrival. Had the second "a" been sent before the first
    // was answered, its entry would be 0 instead of 1.
    QList<uint> actual;
    for (const FakeNotificationServer::Notification &notification : std::as_const(m_server->notifications))
        actual.append(notification.replacesId);
    QCOMPARE(actual, replacesIds);
}

void TestFreedesktopNotifier::escapesBodyOnlyForMarkupServers_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");

    // Holds the four characters that the markup row expects to be escaped: <, >, & and the double
    // quote.
    const QString text = u"<b>Tom & Jerry</b> \"x\""_s;
    QTest::newRow("plain-text server") << QStringList{u"body"_s} << text;
    QTest::newRow("markup server") << QStringList{u"body"_s, u"body-markup"_s}
                                   << u"&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; &quot;x&quot;"_s;
}

void TestFreedesktopNotifier::escapesBodyOnlyForMarkupServers()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);

    // Set before the service is registered, so that the notifier's query cannot see the default
    // list.
    m_server->capabilities = capabilities;
    QVERIFY(m_server->registerService());
    QSignalSpy posted(m_notifier.get(), &FreedesktopNotifier::posted);
    const QString title = u"<i>title</i>"_s;
    m_notifier->notify(title, u"<b>Tom & Jerry</b> \"x\""_s, u"kestrane.inbox.arrival"_s);
    QTRY_COMPARE(posted.size(), 1);
    QCOMPARE(m_server->notifications.constFirst().body, body);
    // The summary is plain text by the protocol, never parsed.
    QCOMPARE(m_server->notifications.constFirst().summary, title);
}

// The service is not registered at first, so the capability query fails and takes the waiting
// notifications with it.
void TestFreedesktopNotifier::missingServiceIsReported()
{
    QSignalSpy permissionFailed(m_notifier.get(), &FreedesktopNotifier::permissionFailed);
    QSignalSpy postFailed(m_notifier.get(), &FreedesktopNotifier::postFailed);
    m_notifier->notify(u"a"_s, u"b"_s, u"kestrane.guard.block"_s);
    m_notifier->notify(u"c"_s, u"d"_s, u"kestrane.guard.block"_s);
    QTRY_COMPARE(postFailed.size(), 2);
    // Both posts waited on the same query: each one is reported as failed, but the query itself
    // only once.
    QCOMPARE(permissionFailed.size(), 1);
    QVERIFY(!permissionFailed.at(0).at(0).toString().isEmpty());
    QVERIFY(!postFailed.at(0).at(0).toString().isEmpty());

    // The service shows up later: the next notification goes out, its body escaped as it was asked afresh.
    m_server->capabilities = {u"body"_s, u"body-markup"_s};
    QVERIFY(m_server->registerService());
    QSignalSpy posted(m_notifier.get(), &FreedesktopNotifier::posted);
    m_notifier->notify(u"e"_s, u"<f>"_s, u"kestrane.guard.block"_s);
    QTRY_COMPARE(posted.size(), 1);
    QCOMPARE(m_server->notifications.constLast().body, u"&lt;f&gt;"_s);
    // The failed posts of this kind never got an id, so there is nothing to replace.
    QCOMPARE(m_server->notifications.constLast().replacesId, 0u);
    // Still the single failure from the start; the later query succeeded.
    QCOMPARE(permissionFailed.size(), 1);
}

void TestFreedesktopNotifier::refusedNotificationIsReported()
{
    // The error applies to the posting, not to the capability query, which is why permission is
    // still granted below.
    m_server->notifyError = u"too many notifications"_s;
    QVERIFY(m_server->registerService());
    QSignalSpy granted(m_notifier.get(), &FreedesktopNotifier::permissionGranted);
    QSignalSpy postFailed(m_notifier.get(), &FreedesktopNotifier::postFailed);
    m_notifier->notify(u"a"_s, u"b"_s, u"kestrane.inbox.arrival"_s);
    QTRY_COMPARE(postFailed.size(), 1);
    // The server's own error text reaches the signal unchanged.
    QCOMPARE(postFailed.at(0).at(0).toString(), u"too many notifications"_s);
    QCOMPARE(granted.size(), 1);
}

void TestFreedesktopNotifier::noBusAtAll()
{
    const QString name = u"no-bus"_s;
    // Connecting to a path that does not exist yields a connection that is not open, so the
    // failure has to be reported without any server to answer. This notifier is local; the one
    // from init() is not used here.
    FreedesktopNotifier notifier(QDBusConnection::connectToBus(u"unix:path=/nonexistent/bus"_s, name));
    QSignalSpy permissionFailed(&notifier, &FreedesktopNotifier::permissionFailed);
    QSignalSpy postFailed(&notifier, &FreedesktopNotifier::postFailed);
    notifier.notify(u"a"_s, u"b"_s, u"kestrane.inbox.arrival"_s);
    QTRY_COMPARE(postFailed.size(), 1);
    QCOMPARE(permissionFailed.size(), 1);
    // cleanup() knows only the name in m_connectionName, so this one is released here.
    QDBusConnection::disconnectFromBus(name);
}

void TestFreedesktopNotifier::restartedServiceStartsAfresh()
{
    QVERIFY(m_server->registerService());
    QSignalSpy posted(m_notifier.get(), &FreedesktopNotifier::posted);
    m_notifier->notify(u"a"_s, u"b"_s, u"kestrane.pomodoro.break-done"_s);
    // The first post must be answered before the restart; otherwise the notifier would hold no old
    // id to forget.
    QTRY_COMPARE(posted.size(), 1);

    // A new service hands out its own ids; the old one must not replace anything there.
    QDBusServiceWatcher watcher(u"org.freedesktop.Notifications"_s, QDBusConnection(m_connectionName),
                                QDBusServiceWatcher::WatchForRegistration);
    // Listening starts before the restart and on the notifier's own connection, so the wait below
    // ends only once the new registration has reached that connection.
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    // Reset explicitly, because a plain assignment would build the new server while the old one
    // still exists.
    m_server.reset();
    m_server = std::make_unique<FakeNotificationServer>(m_bus->address());
    // The first server was left at its default capabilities. An escaped body at the end shows that
    // the new server was asked for its own.
    m_server->capabilities = {u"body-markup"_s};
    QVERIFY(m_server->registerService());
    QTRY_COMPARE(registered.size(), 1);
    m_notifier->notify(u"c"_s, u"<d>"_s, u"kestrane.pomodoro.break-done"_s);
    QTRY_COMPARE(posted.size(), 2);
    QCOMPARE(m_server->notifications.size(), 1);
    // The kind is the same as before the restart, yet the id remembered from the old server is not
    // sent.
    QCOMPARE(m_server->notifications.constFirst().replacesId, 0u);
    QCOMPARE(m_server->notifications.constFirst().body, u"&lt;d&gt;"_s);
}

QTEST_GUILESS_MAIN(TestFreedesktopNotifier)
#include "TestFreedesktopNotifier.moc"
