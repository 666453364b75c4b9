/*
 * Runs LoginItemService against a fake login item list, so no real registration takes place. A
 * table drives setEnabled(): its rows pair a reported status and a wanted state with the expected
 * error, call counts and log lines. A separate test pins the Japanese word that statusWord() gives
 * for a status.
 */
#include "FakeLoginItems.h"
#include "LogTexts.h"
#include "LoginItemService.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLoginItemService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setEnabled_data();
    void setEnabled();
    void statusWords();
};

void TestLoginItemService::setEnabled_data()
{
    // The status crosses the table as an int and is cast back in setEnabled(); QFETCH has to name
    // the same type as the column.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("registerCalls");
    QTest::addColumn<int>("unregisterCalls");
    QTest::addColumn<QStringList>("log");

    const auto as = [](LoginItemStatus status) {
        return static_cast<int>(status);
    };
    QTest::newRow("already enabled") << as(LoginItemStatus::enabled) << true << QString() << 0 << 0
                                     << QStringList{u"login info: already enabled"_s};
    QTest::newRow("register") << as(LoginItemStatus::notRegistered) << true << QString() << 1 << 0
                              << QStringList{u"login info: registered for login"_s};
    // Only an enabled status skips the call. One that still requires approval is registered again,
    // hence one register call here.
    QTest::newRow("register while switched off")
        << as(LoginItemStatus::requiresApproval) << true << QString() << 1 << 0
        << QStringList{u"login info: registered for login"_s};
    QTest::newRow("register fails") << as(LoginItemStatus::notRegistered) << true << u"read-only"_s << 1 << 0
                                    << QStringList{u"login error: login item failed: read-only"_s};
    // Switching off does not look at the status first: even an unregistered item costs one
    // unregister call and logs success.
    QTest::newRow("unregister never registered")
        << as(LoginItemStatus::notRegistered) << false << QString() << 0 << 1
        << QStringList{u"login info: unregistered from login"_s};
    QTest::newRow("unregister fails") << as(LoginItemStatus::enabled) << false << u"busy"_s << 0 << 1
                                      << QStringList{u"login error: login item failed: busy"_s};
}

void TestLoginItemService::setEnabled()
{
    QFETCH(int, status);
    QFETCH(bool, enabled);
    QFETCH(QString, failure);
    QFETCH(int, registerCalls);
    QFETCH(int, unregisterCalls);
    QFETCH(QStringList, log);

    CapturingLogSink capture;
    FakeLoginItems items;
    items.currentStatus = static_cast<LoginItemStatus>(status);
    if (!failure.isEmpty())
        items.failure = failure;
    const std::optional<QString> result = LoginItemService::setEnabled(items, enabled);
    // No result counts as an empty string, matching rows without a failure. A "busy" row must
    // return exactly "busy"; the "login item failed: " prefix belongs to the log alone.
    QCOMPARE(result.value_or(QString()), failure);
    QCOMPARE(items.registerCalls, registerCalls);
    QCOMPARE(items.unregisterCalls, unregisterCalls);
    QCOMPARE(logTexts(capture), log);
}

void TestLoginItemService::statusWords()
{
    // The store's status texts and log lines embed these words, so a changed word also breaks rows
    // in TestLoginItemStore.
    QCOMPARE(LoginItemService::statusWord(LoginItemStatus::notRegistered), u"未登録"_s);
    QCOMPARE(LoginItemService::statusWord(LoginItemStatus::enabled), u"有効"_s);
    QCOMPARE(LoginItemService::statusWord(LoginItemStatus::requiresApproval),
             u"システム設定での承認が必要"_s);
    QCOMPARE(LoginItemService::statusWord(LoginItemStatus::notFound),
             u"未検出（/usr/local/bin にインストール推奨）"_s);
    QCOMPARE(LoginItemService::statusWord(LoginItemStatus::unknown), u"不明"_s);
}

QTEST_GUILESS_MAIN(TestLoginItemService)
#include "TestLoginItemService.moc"
