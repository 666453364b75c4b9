#include "CapturingLogSink.h"
#include "DBusTrayTypes.h"
#include "PrivateSessionBus.h"
#include "StatusNotifierItem.h"
#include "TestEnvironment.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString watcherName = u"org.kde.StatusNotifierWatcher"_s;

// The watcher's side of the protocol, as a desktop's watcher process has it, on a connection of its own.
class StandInWatcher : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)

public:
    StandInWatcher(QObject *object, bool saysHost)
        : QDBusAbstractAdaptor(object)
        , m_saysHost(saysHost)
    {}

    bool isStatusNotifierHostRegistered() const { return m_saysHost; }
    QStringList items;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service) { items.append(service); }

private:
    bool m_saysHost;
};

} // namespace

// The item on a private bus: the tooltip as a host reads it, and whether it offers itself to the watcher
// that is there, which decides between it and the embedded tray icon.
class TestStatusNotifierItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void toolTipIsAPlainTitle_data();
    void toolTipIsAPlainTitle();
    void offersItselfOnlyWhereAHostShowsItems_data();
    void offersItselfOnlyWhereAHostShowsItems();
    void followsPlasmasHostBesideKded();

private:
    QDBusConnection connect(const QString &name);
    void startWatcher(bool saysHost, bool asKded);
    void startHost();
    void stopHost();
    bool itemNameOnBus() const;

    TestEnvironment m_environment;
    CapturingLogSink m_log;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QStringList m_connections;
    std::unique_ptr<QObject> m_watcherObject;
    StandInWatcher *m_watcher = nullptr;
    std::unique_ptr<StatusNotifierItem> m_item;
};

QDBusConnection TestStatusNotifierItem::connect(const QString &name)
{
    static int counter = 0;
    const QString unique = u"%1-%2"_s.arg(name).arg(++counter);
    m_connections.append(unique);
    return QDBusConnection::connectToBus(m_bus->address(), unique);
}

void TestStatusNotifierItem::initTestCase()
{
    registerDBusTrayTypes();
}

void TestStatusNotifierItem::init()
{
    // A bus per case, so no name of one case is left for the next.
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), "dbus-daemon did not start");
}

void TestStatusNotifierItem::cleanup()
{
    m_item.reset();
    m_watcherObject.reset();
    m_watcher = nullptr;
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_connections.clear();
    m_bus.reset();
}

void TestStatusNotifierItem::startWatcher(bool saysHost, bool asKded)
{
    QDBusConnection bus = connect(u"watcher"_s);
    m_watcherObject = std::make_unique<QObject>();
    m_watcher = new StandInWatcher(m_watcherObject.get(), saysHost);
    QVERIFY(bus.registerObject(u"/StatusNotifierWatcher"_s, m_watcherObject.get(),
                               QDBusConnection::ExportAdaptors));
    QVERIFY(bus.registerService(watcherName));
    // kded's watcher is a module inside kded, which owns its own name on the same connection.
    if (asKded)
        QVERIFY(bus.registerService(u"org.kde.kded5"_s));
}

void TestStatusNotifierItem::startHost()
{
    QVERIFY(connect(u"host"_s).registerService(u"org.kde.StatusNotifierHost-4242"_s));
}

void TestStatusNotifierItem::stopHost()
{
    QDBusConnection::disconnectFromBus(m_connections.takeLast());
}

bool TestStatusNotifierItem::itemNameOnBus() const
{
    QDBusConnection probe = QDBusConnection::connectToBus(m_bus->address(), u"probe"_s);
    const bool onBus = probe.interface()->isServiceRegistered(m_item->serviceName()).value();
    QDBusConnection::disconnectFromBus(u"probe"_s);
    return onBus;
}

void TestStatusNotifierItem::toolTipIsAPlainTitle_data()
{
    QTest::addColumn<QString>("toolTip");

    // Hosts show the title as plain text; a task title is outside input and may look like markup.
    QTest::newRow("ampersand and underscore") << u"Kestrane\nNOW: fix a_b & c\n今日の完了: 0"_s;
    QTest::newRow("a tag") << u"Kestrane\nNOW: <b>bold</b> <br> x\n今日の完了: 1"_s;
    QTest::newRow("an entity") << u"Kestrane\nNOW: a &amp; b &lt;\n今日の完了: 2"_s;
    QTest::newRow("one line") << u"Kestrane"_s;
}

void TestStatusNotifierItem::toolTipIsAPlainTitle()
{
    QFETCH(QString, toolTip);
    QDBusConnection itemBus = connect(u"item"_s);
    m_item = std::make_unique<StatusNotifierItem>(itemBus, m_log);
    m_item->setToolTip(toolTip);

    // Read as a host reads it, from another connection.
    QDBusMessage get = QDBusMessage::createMethodCall(itemBus.baseService(), u"/StatusNotifierItem"_s,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.kde.StatusNotifierItem"_s << u"ToolTip"_s;
    QDBusPendingCallWatcher pending(connect(u"host"_s).asyncCall(get));
    QSignalSpy answered(&pending, &QDBusPendingCallWatcher::finished);
    QVERIFY(answered.wait());
    const QDBusPendingReply<QDBusVariant> reply = pending;
    QVERIFY2(!reply.isError(), qPrintable(reply.error().message()));
    DBusToolTip sent;
    reply.value().variant().value<QDBusArgument>() >> sent;
    QCOMPARE(sent.title, toolTip);
    QCOMPARE(sent.description, QString());
}

void TestStatusNotifierItem::offersItselfOnlyWhereAHostShowsItems_data()
{
    QTest::addColumn<bool>("watcher");
    QTest::addColumn<bool>("saysHost");
    QTest::addColumn<bool>("kded");
    QTest::addColumn<bool>("hostName");
    QTest::addColumn<bool>("offered");

    QTest::newRow("no watcher") << false << false << false << false << false;
    QTest::newRow("a watcher that is a host (GNOME Shell, xfce4-panel)")
        << true << true << false << false << true;
    QTest::newRow("a watcher without a host") << true << false << false << false << false;
    // kded's watcher claims a host whether or not one is there.
    QTest::newRow("kded's watcher alone (i3bar)") << true << true << true << false << false;
    QTest::newRow("kded's watcher and Plasma's host") << true << true << true << true << true;
    QTest::newRow("a host name, but the watcher says none") << true << false << true << true << false;
}

void TestStatusNotifierItem::offersItselfOnlyWhereAHostShowsItems()
{
    QFETCH(bool, watcher);
    QFETCH(bool, saysHost);
    QFETCH(bool, kded);
    QFETCH(bool, hostName);
    QFETCH(bool, offered);
    if (watcher)
        startWatcher(saysHost, kded);
    if (hostName)
        startHost();

    m_item = std::make_unique<StatusNotifierItem>(connect(u"item"_s), m_log);
    QSignalSpy answered(m_item.get(), &StatusNotifierItem::registrationAnswered);
    QVERIFY(answered.wait());
    if (offered)
        QTRY_VERIFY(m_item->isRegistered());
    QCOMPARE(m_item->isRegistered(), offered);
    QCOMPARE(m_watcher ? m_watcher->items : QStringList(),
             offered ? QStringList{m_item->serviceName()} : QStringList());
    // Where no host shows it, a host reading the watcher's list must not find it either.
    QCOMPARE(itemNameOnBus(), offered);
}

void TestStatusNotifierItem::followsPlasmasHostBesideKded()
{
    startWatcher(true, true);
    m_item = std::make_unique<StatusNotifierItem>(connect(u"item"_s), m_log);
    QSignalSpy answered(m_item.get(), &StatusNotifierItem::registrationAnswered);
    QVERIFY(answered.wait());
    QVERIFY(!m_item->isRegistered());

    startHost();
    QTRY_VERIFY(m_item->isRegistered());
    QCOMPARE(m_watcher->items, QStringList{m_item->serviceName()});

    stopHost();
    QTRY_VERIFY(!m_item->isRegistered());
    QTRY_VERIFY(!itemNameOnBus());

    // A second host: the item is offered again, to the same watcher.
    startHost();
    QTRY_VERIFY(m_item->isRegistered());
    QCOMPARE(m_watcher->items.size(), 2);
}

QTEST_GUILESS_MAIN(TestStatusNotifierItem)
#include "TestStatusNotifierItem.moc"
