/*
 * Exercises the keychain store, first alone and then beneath the application's store, against a
 * real Secret Service. Secrets are written, read and deleted through callbacks, which a local
 * helper turns into blocking calls so that the steps run in order. The two tests use different
 * accounts and therefore do not touch each other's secret.
 */
#include "ApiKeySetting.h"
#include "FakeStateStorage.h"
#include "FocusStore.h"
#include "KeychainSecureStore.h"
#include "StoreFakes.h"
#include "StorePersistence.h"
#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs against the Secret Service of the private session that scripts/headless starts, under a service
// name of its own; on any other session bus it is skipped, so a developer's keyring is never written.
class TestKeychainSecureStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writeReadDelete();
    void storeKeepsTheKeyInTheKeychain();

private:
    TestEnvironment m_environment;
};

namespace {

const QString kService = u"app.kestrane.Kestrane.test"_s;

// Starts the request and runs the event loop until its callback has stored an answer. After 20
// seconds without one it returns a failed result with the text "no answer", so a silent service
// shows up as a wrong status rather than a hang.
SecureStore::Result wait(const std::function<void(SecureStore::Callback)> &call)
{
    std::optional<SecureStore::Result> result;
    call([&](const SecureStore::Result &answer) { result = answer; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        return {SecureStore::Status::failed, QString(), u"no answer"_s};
    return *result;
}

} // namespace

void TestKeychainSecureStore::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so nothing is written to the keyring.
    if (qgetenv("KESTRANE_HEADLESS") != "1")
        QSKIP("needs the private keyring of scripts/headless");
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QVERIFY2(bus && bus->isServiceRegistered(u"org.freedesktop.secrets"_s),
             "scripts/headless started no Secret Service");
}

void TestKeychainSecureStore::writeReadDelete()
{
    KeychainSecureStore keychain(kService, u"roundtrip"_s);
    using Status = SecureStore::Status;

    QCOMPARE(wait([&](auto done) { keychain.writeSecret(u"sk-first"_s, done); }).status, Status::success);
    // A second write to the same account replaces the first; the read below must give this value,
    // its non-ASCII character intact.
    QCOMPARE(wait([&](auto done) { keychain.writeSecret(u"sk-second 🔑"_s, done); }).status, Status::success);
    const SecureStore::Result read = wait([&](auto done) { keychain.readSecret(done); });
    QCOMPARE(read.status, Status::success);
    QCOMPARE(read.secret, u"sk-second 🔑"_s);

    QCOMPARE(wait([&](auto done) { keychain.deleteSecret(done); }).status, Status::success);
    QCOMPARE(wait([&](auto done) { keychain.readSecret(done); }).status, Status::notFound);
    // Deleting a secret that is already gone counts as success, while reading it gives notFound.
    QCOMPARE(wait([&](auto done) { keychain.deleteSecret(done); }).status, Status::success);
}

void TestKeychainSecureStore::storeKeepsTheKeyInTheKeychain()
{
    FakeStateStorage storage;
    KeychainSecureStore keychain(kService, QString(ApiKeySetting::account));
    FocusStoreServices services;
    services.storage = &storage;
    services.secureStore = &keychain;
    services = StoreFakes::shared().complete(services);
    {
        FocusStore store(services, {.persistent = true, .watchInbox = false});
        store.apiKey().setApiKeyOverride(u"sk-kept"_s);
        // The saved state must not contain the key in plain text.
        QVERIFY(!storage.values.value(QString(StorePersistence::storageKey)).contains("sk-kept"));
        // The setter does not wait for the keychain, so the secret is read again and again until
        // the write has arrived.
        QVERIFY(QTest::qWaitFor(
            [&] { return wait([&](auto done) { keychain.readSecret(done); }).secret == u"sk-kept"_s; }));
    }

    FocusStore reloaded(services, {.persistent = true, .watchInbox = false});
    // Loading is asynchronous too: the override appears some time after construction.
    QVERIFY(QTest::qWaitFor([&] { return reloaded.apiKey().apiKeyOverride() == u"sk-kept"_s; }, 20000));

    // A null override removes the secret from the keychain rather than storing an empty one. It
    // also leaves the account empty for the next run.
    reloaded.apiKey().setApiKeyOverride(QString());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return wait([&](auto done) { keychain.readSecret(done); }).status ==
                   SecureStore::Status::notFound;
        },
        20000));
}

QTEST_GUILESS_MAIN(TestKeychainSecureStore)
#include "TestKeychainSecureStore.moc"
