/*
 * Runs KeychainSecureStore against a live Secret Service, first on its own and then underneath a
 * FocusStore. The keychain answers through callbacks, so the tests go through wait(), or a list of
 * noted answers, and spin the event loop until the results are in. Every test ends by checking
 * that its entry is gone, which keeps a passing run from leaving a key behind for the next one.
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
    void heldCallsBeginInOrderOnRelease();
    void storeKeepsTheKeyInTheKeychain();

private:
    TestEnvironment m_environment;
};

namespace {

const QString kService = u"app.kestrane.Kestrane.test"_s;

// Turns a callback call into a blocking one. After 20 s without an answer it returns failed with
// "no answer", so the caller's status comparison fails instead of the test hanging.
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
    // A skip in initTestCase() skips the whole class, so no test function reaches a keyring.
    if (qgetenv("KESTRANE_HEADLESS") != "1")
        QSKIP("needs the private keyring of scripts/headless");
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // The interface pointer is null when there is no session bus. Past the skip above, a missing
    // service is a failure, not a reason to skip.
    QVERIFY2(bus && bus->isServiceRegistered(u"org.freedesktop.secrets"_s),
             "scripts/headless started no Secret Service");
}

void TestKeychainSecureStore::writeReadDelete()
{
    KeychainSecureStore keychain(kService, u"roundtrip"_s);
    using Status = SecureStore::Status;

    QCOMPARE(wait([&](auto done) { keychain.writeSecret(u"sk-first"_s, done); }).status, Status::success);
    // Writing again under the same account must replace the first secret. The key emoji takes two
    // UTF-16 units and four UTF-8 bytes, so a lossy text conversion would show up in the read
    // below.
    QCOMPARE(wait([&](auto done) { keychain.writeSecret(u"sk-second 🔑"_s, done); }).status, Status::success);
    const SecureStore::Result read = wait([&](auto done) { keychain.readSecret(done); });
    QCOMPARE(read.status, Status::success);
    QCOMPARE(read.secret, u"sk-second 🔑"_s);

    QCOMPARE(wait([&](auto done) { keychain.deleteSecret(done); }).status, Status::success);
    QCOMPARE(wait([&](auto done) { keychain.readSecret(done); }).status, Status::notFound);
    // Deleting an entry that is already gone counts as success.
    QCOMPARE(wait([&](auto done) { keychain.deleteSecret(done); }).status, Status::success);
}

void TestKeychainSecureStore::heldCallsBeginInOrderOnRelease()
{
    KeychainSecureStore keychain(kService, u"held"_s);
    keychain.hold();
    QStringList answers;
    // Notes the label, a space and the secret, or "-" on failure. A successful write or delete
    // carries no secret and so leaves "write " with its trailing space.
    const auto note = [&](const QString &what) {
        return [&answers, what](const SecureStore::Result &result) {
            answers.append(what + u' ' +
                           (result.status == SecureStore::Status::success ? result.secret : u"-"_s));
        };
    };
    keychain.writeSecret(u"sk-held-1"_s, note(u"write"_s));
    keychain.writeSecret(u"sk-held-2"_s, note(u"write"_s));
    keychain.readSecret(note(u"read"_s));
    keychain.deleteSecret(note(u"delete"_s));
    // Gives a call that ignored hold() time to answer and be noticed.
    QTest::qWait(100);
    QVERIFY(answers.isEmpty());

    keychain.release();
    QVERIFY(QTest::qWaitFor([&] { return answers.size() == 4; }, 20000));
    // Reading sk-held-2 shows that both writes had finished, in order, before the read began, and
    // that the delete came after it.
    QCOMPARE(answers, QStringList({u"write "_s, u"write "_s, u"read sk-held-2"_s, u"delete "_s}));
    QCOMPARE(wait([&](auto done) { keychain.readSecret(done); }).status, SecureStore::Status::notFound);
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
        // The inner scope destroys this store before the second one is built, so the second has to
        // load the key afresh.
        FocusStore store(services, {.persistent = true, .watchInbox = false});
        store.apiKey().setApiKeyOverride(u"sk-kept"_s);
        QVERIFY(!storage.values.value(QString(StorePersistence::storageKey)).contains("sk-kept"));
        QVERIFY(QTest::qWaitFor(
            [&] { return wait([&](auto done) { keychain.readSecret(done); }).secret == u"sk-kept"_s; }));
    }

    FocusStore reloaded(services, {.persistent = true, .watchInbox = false});
    QVERIFY(QTest::qWaitFor([&] { return reloaded.apiKey().apiKeyOverride() == u"sk-kept"_s; }, 20000));

    // An empty override must remove the keychain entry, not store an empty secret.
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
