#include "KeychainSecureStore.h"
#include "PrivateSessionBus.h"
#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

// A Secret Service with no collection to write into (a keyring never set up, no prompter to make one): a
// write must come back as a failure, so that the key is not taken for saved. The test runs gnome-keyring on
// a bus of its own, set before anything in the process talks D-Bus.
class TestKeyringWithoutCollection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void writeFailsAndSaysWhy();

private:
    TestEnvironment m_environment;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QProcess m_keyring;
};

void TestKeyringWithoutCollection::initTestCase()
{
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY(m_bus->isRunning());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    m_keyring.setProgram(u"gnome-keyring-daemon"_s);
    m_keyring.setArguments({u"--foreground"_s, u"--components=secrets"_s});
    m_keyring.setProcessChannelMode(QProcess::MergedChannels);
    m_keyring.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_keyring.start();
    if (!m_keyring.waitForStarted())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(QTest::qWaitFor(
        [] {
            QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
            return bus && bus->isServiceRegistered(u"org.freedesktop.secrets"_s);
        },
        20000));
}

void TestKeyringWithoutCollection::cleanupTestCase()
{
    m_keyring.terminate();
    m_keyring.waitForFinished();
}

void TestKeyringWithoutCollection::writeFailsAndSaysWhy()
{
    KeychainSecureStore keychain(u"app.kestrane.Kestrane.test"_s, u"nowhere"_s);
    std::optional<SecureStore::Result> result;
    keychain.writeSecret(u"sk-nowhere"_s, [&](const SecureStore::Result &answer) { result = answer; });
    QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    QCOMPARE(result->status, SecureStore::Status::failed);
    QVERIFY(!result->errorText.isEmpty());
    QVERIFY(!result->errorText.contains(u"sk-nowhere"_s));
}

QTEST_GUILESS_MAIN(TestKeyringWithoutCollection)
#include "TestKeyringWithoutCollection.moc"
