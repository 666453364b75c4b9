/*
 * Checks the store's list of blocked apps and what of it reaches the saved document. Each test
 * changes the list of a fresh StoreHarness through its settings, then reads the document back and
 * compares the number of writes. A new store already holds one default entry, so the expected
 * lists include it.
 */
#include "DataRows.h"
#include "StoreHarness.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBlockedApps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addingAgainKeepsTheFirstEntry();
    void removes_data();
    void removes();

private:
    // Reads the ids from the saved JSON, not from the settings in memory, and keeps their order. A
    // document that does not parse or lacks the key gives an empty list.
    QStringList savedIds(const StoreHarness &harness) const;

    TestEnvironment m_environment;
};

namespace {

BlockedApp listedApp(const QString &id, const QString &name)
{
    return BlockedApp{id, name, id, u"/usr/share/applications/"_s + id};
}

} // namespace

QStringList TestBlockedApps::savedIds(const StoreHarness &harness) const
{
    QStringList ids;
    const QJsonObject document = QJsonDocument::fromJson(harness.document()).object();
    for (const QJsonValue &app : document.value("blockedApps"_L1).toArray())
        ids.append(app.toObject().value("id"_L1).toString());
    return ids;
}

void TestBlockedApps::addingAgainKeepsTheFirstEntry()
{
    const BlockedApp chat = listedApp(u"org.example.Chat.desktop"_s, u"チャット"_s);
    StoreHarness harness;
    harness->settings().addBlockedApp(chat);
    QCOMPARE(harness->settings().blockedApps().constLast(), chat);
    QCOMPARE(savedIds(harness), QStringList({u"jp.naver.line.mac"_s, chat.id}));

    const int writes = harness.storage.writeCount;
    // The id decides whether an app is already listed: a new name under a known id neither
    // replaces the entry nor causes a write.
    BlockedApp renamed = chat;
    renamed.name = u"新しい名前"_s;
    harness->settings().addBlockedApp(renamed);
    QCOMPARE(harness->settings().blockedApps().size(), 2);
    QCOMPARE(harness->settings().blockedApps().constLast().name, u"チャット"_s);
    QCOMPARE(harness.storage.writeCount, writes);
}

void TestBlockedApps::removes_data()
{
    QTest::addColumn<QString>("removeId");
    QTest::addColumn<QStringList>("remaining");

    addDataRow("the default entry", "jp.naver.line.mac", QStringList{u"chat.desktop"_s, u"mail.desktop"_s});
    addDataRow("one in the middle", "chat.desktop", QStringList{u"jp.naver.line.mac"_s, u"mail.desktop"_s});
    addDataRow("not listed", "other.desktop",
               QStringList{u"jp.naver.line.mac"_s, u"chat.desktop"_s, u"mail.desktop"_s});
}

void TestBlockedApps::removes()
{
    QFETCH(QString, removeId);
    QFETCH(QStringList, remaining);

    StoreHarness harness;
    harness->settings().addBlockedApp(listedApp(u"chat.desktop"_s, u"Chat"_s));
    harness->settings().addBlockedApp(listedApp(u"mail.desktop"_s, u"Mail"_s));
    // Counted after the two adds, so the difference is the removal's own write. That write is
    // expected even for an id that is not listed.
    const int writes = harness.storage.writeCount;
    // Matched by id alone: the row's other fields may be out of date.
    harness->settings().removeBlockedApp(BlockedApp{removeId, u"whatever"_s, std::nullopt, std::nullopt});
    QCOMPARE(savedIds(harness), remaining);
    QCOMPARE(harness.storage.writeCount, writes + 1);
}

QTEST_GUILESS_MAIN(TestBlockedApps)
#include "TestBlockedApps.moc"
