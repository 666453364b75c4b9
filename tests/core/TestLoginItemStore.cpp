/*
 * Checks how the launch-at-login switch of a FocusStore follows the session's login item, using
 * fakes for storage, keychain, clock and login items. Tests build a store through makeStore(),
 * which resets the shared fakes, and then act on its settings. Starting up and refreshing only
 * read the session, while flipping the switch calls the service, logs, sets a status text and
 * saves once. The fakes are members shared by the tests, so their counters mean something only
 * after makeStore() has run.
 */
#include "DataRows.h"
#include "FakeLoginItems.h"
#include "FakeSecureStore.h"
#include "FakeStateStorage.h"
#include "FixedClock.h"
#include "FocusStore.h"
#include "LogTexts.h"
#include "StoreFakes.h"
#include "StorePersistence.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestLoginItemStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpReadsTheSessionBack_data();
    void startUpReadsTheSessionBack();
    void switching_data();
    void switching();
    void settingTheSameValueDoesNothing();
    void refreshMirrorsTheSession_data();
    void refreshMirrorsTheSession();

private:
    std::unique_ptr<FocusStore> makeStore(LoginItemStatus status);
    std::optional<bool> savedSwitch() const;

    // The store is handed the addresses of these fakes, so they must outlive it. They do, because
    // a test keeps its store in a local pointer that is gone before the fixture is destroyed.
    TestEnvironment m_environment;
    FakeStateStorage m_storage;
    FakeSecureStore m_keychain;
    FixedClock m_clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};
    FakeLoginItems m_items;
};

namespace {

int as(LoginItemStatus status)
{
    return static_cast<int>(status);
}

} // namespace

// Call this before adjusting m_items: it replaces the fake with a fresh one, so a status or
// failure set earlier would be lost. The status passed in is what the store sees while it is being
// constructed.
std::unique_ptr<FocusStore> TestLoginItemStore::makeStore(LoginItemStatus status)
{
    // With no saved document left from an earlier row, the initial switch can only come from the
    // session.
    m_storage.values.clear();
    m_storage.writeCount = 0;
    m_items = FakeLoginItems();
    m_items.currentStatus = status;
    FocusStoreServices services;
    services.storage = &m_storage;
    services.secureStore = &m_keychain;
    services.clock = &m_clock;
    services.loginItems = &m_items;
    // The tests count writes and read the saved document back, so the store has to be persistent.
    return std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                        FocusStoreOptions{.persistent = true, .watchInbox = false});
}

std::optional<bool> TestLoginItemStore::savedSwitch() const
{
    // If nothing was saved, the empty bytes parse to a null document, its object is empty and the
    // value is undefined, so the result is nullopt rather than false.
    const QByteArray document = m_storage.values.value(QString(StorePersistence::storageKey));
    const QJsonValue value = QJsonDocument::fromJson(document).object().value("launchAtLogin"_L1);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

void TestLoginItemStore::startUpReadsTheSessionBack_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("launchAtLogin");

    addDataRow("enabled", as(LoginItemStatus::enabled), true);
    addDataRow("not registered", as(LoginItemStatus::notRegistered), false);
    // An item awaiting approval reads as off at start-up, whereas switching() expects the switch
    // to stay on when that same status follows a fresh registration.
    addDataRow("switched off by the session", as(LoginItemStatus::requiresApproval), false);
    addDataRow("program missing", as(LoginItemStatus::notFound), false);
}

void TestLoginItemStore::startUpReadsTheSessionBack()
{
    QFETCH(int, status);
    QFETCH(bool, launchAtLogin);
    const auto store = makeStore(static_cast<LoginItemStatus>(status));
    QCOMPARE(store->settings().launchAtLogin(), launchAtLogin);
    // The status text stays empty until the switch is flipped or the status is refreshed; start-up
    // alone says nothing.
    QCOMPARE(store->settings().loginItemStatus(), QString());
    QCOMPARE(m_items.registerCalls + m_items.unregisterCalls, 0);
    QCOMPARE(m_storage.writeCount, 0);
}

void TestLoginItemStore::switching_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("switchTo");
    // Matters only to rows whose registration succeeds; the others pass enabled as a filler.
    QTest::addColumn<int>("statusAfterRegistering");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("registerCalls");
    QTest::addColumn<int>("unregisterCalls");
    QTest::addColumn<bool>("launchAtLogin");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QStringList>("log");

    const int enabled = as(LoginItemStatus::enabled);
    const int notRegistered = as(LoginItemStatus::notRegistered);
    const int approval = as(LoginItemStatus::requiresApproval);
    addDataRow(
        "on", notRegistered, true, enabled, "", 1, 0, true, "ログイン時に起動します（有効）",
        QStringList{u"login info: registered for login"_s, u"store info: launchAtLogin=true status=有効"_s});
    // The store still believes the switch is off while the session already reports enabled. The
    // service makes no call, yet the store goes on to report, log and save the switch as on.
    addDataRow(
        "on, already enabled elsewhere", enabled, true, enabled, "", 0, 0, true,
        "ログイン時に起動します（有効）",
        QStringList{u"login info: already enabled"_s, u"store info: launchAtLogin=true status=有効"_s});
    addDataRow("on, session must approve", notRegistered, true, approval, "", 1, 0, true,
               "ログイン時に起動します（システム設定での承認が必要）",
               QStringList{u"login info: registered for login"_s,
                           u"store info: launchAtLogin=true status=システム設定での承認が必要"_s});
    // A refused registration puts the switch back to off and shows the reason. The "store info"
    // line is absent, as it follows successful changes only.
    addDataRow("on, refused", notRegistered, true, enabled, "disk full", 1, 0, false,
               "ログイン起動: disk full", QStringList{u"login error: login item failed: disk full"_s});
    addDataRow("off", enabled, false, enabled, "", 0, 1, false, "ログイン起動をオフにしました",
               QStringList{u"login info: unregistered from login"_s,
                           u"store info: launchAtLogin=false status=未登録"_s});
    addDataRow("off, never registered", notRegistered, false, enabled, "", 0, 1, false,
               "ログイン起動をオフにしました",
               QStringList{u"login info: unregistered from login"_s,
                           u"store info: launchAtLogin=false status=未登録"_s});
    // After a failure the switch takes the session's state, not simply the opposite of the
    // request. Here "busy" leaves the item enabled, so it ends on; in the next row the same error
    // with an unregistered item ends off.
    addDataRow("off fails, still enabled", enabled, false, enabled, "busy", 0, 1, true, "ログイン起動: busy",
               QStringList{u"login error: login item failed: busy"_s});
    addDataRow("off fails, not enabled", notRegistered, false, enabled, "busy", 0, 1, false,
               "ログイン起動: busy", QStringList{u"login error: login item failed: busy"_s});
}

void TestLoginItemStore::switching()
{
    QFETCH(int, status);
    QFETCH(bool, switchTo);
    QFETCH(int, statusAfterRegistering);
    QFETCH(QString, failure);
    QFETCH(int, registerCalls);
    QFETCH(int, unregisterCalls);
    QFETCH(bool, launchAtLogin);
    QFETCH(QString, statusText);
    QFETCH(QStringList, log);

    // The switch starts opposite to where it is going, whatever the session reports by now.
    const auto store = makeStore(switchTo ? LoginItemStatus::notRegistered : LoginItemStatus::enabled);
    // Set after makeStore(), which would otherwise overwrite it, and after the store has read its
    // starting value.
    m_items.currentStatus = static_cast<LoginItemStatus>(status);
    m_items.statusAfterRegistering = static_cast<LoginItemStatus>(statusAfterRegistering);
    if (!failure.isEmpty())
        m_items.failure = failure;
    // Guards the precondition: setting a value the switch already has does nothing, so the checks
    // below would have nothing to observe.
    QCOMPARE(store->settings().launchAtLogin(), !switchTo);

    // Capture and spy start only now, which keeps anything logged or signalled during construction
    // out of the results.
    CapturingLogSink capture;
    QSignalSpy changed(&store->settings(), &StoreSettings::launchAtLoginChanged);
    store->settings().setLaunchAtLogin(switchTo);

    QCOMPARE(m_items.registerCalls, registerCalls);
    QCOMPARE(m_items.unregisterCalls, unregisterCalls);
    QCOMPARE(store->settings().launchAtLogin(), launchAtLogin);
    QCOMPARE(store->settings().loginItemStatus(), statusText);
    QCOMPARE(logTexts(capture), log);
    // The exact number is left open, since a failed switch may move and then move back.
    QVERIFY(changed.size() >= 1);
    // Saved once, with the switch as it finally stands.
    QCOMPARE(m_storage.writeCount, 1);
    QCOMPARE(savedSwitch(), std::optional(launchAtLogin));
}

// The setter stops before reaching the service. Zero calls alone would not prove that, as the
// "already enabled elsewhere" row has none either; the missing write and the empty status text
// tell the two apart.
void TestLoginItemStore::settingTheSameValueDoesNothing()
{
    const auto store = makeStore(LoginItemStatus::enabled);
    store->settings().setLaunchAtLogin(true);
    QCOMPARE(m_items.registerCalls + m_items.unregisterCalls, 0);
    QCOMPARE(m_storage.writeCount, 0);
    QCOMPARE(store->settings().loginItemStatus(), QString());
}

void TestLoginItemStore::refreshMirrorsTheSession_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("launchAtLogin");
    QTest::addColumn<QString>("statusText");

    // The text is "状態: " followed by the word from statusWord(), and only enabled leaves the
    // switch on.
    addDataRow("removed in the session settings", as(LoginItemStatus::notRegistered), false, "状態: 未登録");
    addDataRow("enabled", as(LoginItemStatus::enabled), true, "状態: 有効");
    addDataRow("switched off", as(LoginItemStatus::requiresApproval), false,
               "状態: システム設定での承認が必要");
    addDataRow("program missing", as(LoginItemStatus::notFound), false,
               "状態: 未検出（/usr/local/bin にインストール推奨）");
    addDataRow("unreadable", as(LoginItemStatus::unknown), false, "状態: 不明");
}

void TestLoginItemStore::refreshMirrorsTheSession()
{
    QFETCH(int, status);
    QFETCH(bool, launchAtLogin);
    QFETCH(QString, statusText);

    // Starting from on makes the rows that expect off show a real change; in the "enabled" row
    // only the text is new.
    const auto store = makeStore(LoginItemStatus::enabled);
    m_items.currentStatus = static_cast<LoginItemStatus>(status);
    store->settings().refreshLoginItemStatus();
    QCOMPARE(store->settings().launchAtLogin(), launchAtLogin);
    QCOMPARE(store->settings().loginItemStatus(), statusText);
    QCOMPARE(m_items.registerCalls + m_items.unregisterCalls, 0);
    // A refresh may turn the switch off in memory, but it neither saves that nor touches the
    // registration.
    QCOMPARE(m_storage.writeCount, 0);
}

QTEST_GUILESS_MAIN(TestLoginItemStore)
#include "TestLoginItemStore.moc"
