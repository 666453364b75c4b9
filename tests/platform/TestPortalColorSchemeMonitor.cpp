/*
 * Checks that the color scheme monitor takes its first value from the desktop portal and then
 * follows the portal's change signals. A fake portal and the monitor sit on two separate
 * connections to one private bus, so the messages really cross it. The bus outlives the single
 * tests; each test closes the connections it opened, and the first also gives up the portal's name
 * so that the second finds none.
 */
#include "PortalColorSchemeMonitor.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The Settings interface of the desktop portal, answering Read() as its first version does: the value in a
// variant inside the variant.
class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // In the portal's terms 0 is no preference, 1 dark and 2 light.
    uint colorScheme = 0;

public Q_SLOTS:
    // The capital letter is needed: the slot is exported under its own name, and the D-Bus method
    // is called Read.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        // Other settings get an empty string in the same double wrapping instead of an error.
        if (nameSpace != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

} // namespace

class TestPortalColorSchemeMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void followsThePortal();
    void unknownWithoutPortal();

private:
    std::unique_ptr<PrivateSessionBus> m_bus;
};

void TestPortalColorSchemeMonitor::initTestCase()
{
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), "dbus-daemon did not start");
}

void TestPortalColorSchemeMonitor::followsThePortal()
{
    QDBusConnection portalSide = QDBusConnection::connectToBus(m_bus->address(), u"portal"_s);
    FakeSettingsPortal portal;
    portal.colorScheme = 1;
    // The object is registered before the service name, so that whoever sees the name can already
    // call it.
    QVERIFY(portalSide.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(portalSide.registerService(u"org.freedesktop.portal.Desktop"_s));

    const QDBusConnection client = QDBusConnection::connectToBus(m_bus->address(), u"client"_s);
    PortalColorSchemeMonitor monitor(client);
    // The constructor does not wait for the portal; until the reply is handled the scheme is
    // unknown.
    QCOMPARE(monitor.scheme(), ColorSchemeMonitor::Scheme::unknown);
    QTRY_COMPARE(monitor.scheme(), ColorSchemeMonitor::Scheme::dark);

    // The user switches the desktop to light, then says no preference; other settings change nothing.
    QSignalSpy changed(&monitor, &ColorSchemeMonitor::schemeChanged);
    // Sends the portal's change signal. Its value sits in a single variant, unlike the doubly
    // wrapped answer of Read(), so the monitor has to cope with both depths.
    const auto announce = [&](const QString &nameSpace, const QString &key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(portalSide.send(signal));
    };
    announce(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 2);
    QTRY_COMPARE(monitor.scheme(), ColorSchemeMonitor::Scheme::light);
    // The value 1 would mean dark if the monitor ignored the key.
    announce(u"org.freedesktop.appearance"_s, u"accent-color"_s, 1);
    announce(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 0);
    QTRY_COMPARE(monitor.scheme(), ColorSchemeMonitor::Scheme::unknown);
    // One change to light and one to unknown. Messages from one connection arrive in order, so the
    // accent color had been delivered before the last change and caused no signal.
    QCOMPARE(changed.count(), 2);

    portalSide.unregisterService(u"org.freedesktop.portal.Desktop"_s);
    QDBusConnection::disconnectFromBus(u"portal"_s);
    QDBusConnection::disconnectFromBus(u"client"_s);
}

void TestPortalColorSchemeMonitor::unknownWithoutPortal()
{
    const QDBusConnection client = QDBusConnection::connectToBus(m_bus->address(), u"lonely"_s);
    PortalColorSchemeMonitor monitor(client);
    // There is no event to wait for when nothing should happen, so the test gives a wrong answer
    // 200 ms to show itself.
    QTest::qWait(200);
    QCOMPARE(monitor.scheme(), ColorSchemeMonitor::Scheme::unknown);
    QDBusConnection::disconnectFromBus(u"lonely"_s);
}

QTEST_GUILESS_MAIN(TestPortalColorSchemeMonitor)
#include "TestPortalColorSchemeMonitor.moc"
