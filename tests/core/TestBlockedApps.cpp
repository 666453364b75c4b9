/*
 * Checks how the store's list of blocked apps grows and shrinks, and that each change reaches the
 * saved document. A case writes a desktop file below the environment's root, passes its URL to the
 * settings of a fresh StoreHarness, and compares the list in memory, the saved JSON or both. A
 * fresh store already lists jp.naver.line.mac, so the expected sizes and id lists count that entry
 * too. The folder tree is shared by the cases, while each case or data row builds its own store.
 */
#include "DataRows.h"
#include "StoreHarness.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBlockedApps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void addsFromADesktopEntry_data();
    void addsFromADesktopEntry();
    void addingAgainKeepsTheFirstEntry();
    void sameFileElsewhereIsAnotherEntry();
    void ignoresWhatIsNoFile();
    void removes_data();
    void removes();

private:
    QString writeEntry(const QString &relativePath, const QByteArray &contents) const;
    QStringList savedIds(const StoreHarness &harness) const;

    // Lives as long as the test object, so files written by one case are still there for the next.
    // A row that needs a missing file must use a name that no other case writes.
    TestEnvironment m_environment;
};

namespace {

// The plain and the Japanese name differ, so a result of チャット shows that the translation was used
// and not the fallback.
const QByteArray chat = "[Desktop Entry]\nType=Application\nName=Chat\nName[ja]=チャット\nExec=chat\n";

} // namespace

// LC_ALL takes precedence over LC_MESSAGES and LANG, so the locale of the machine running the test
// cannot change the expected names.
void TestBlockedApps::initTestCase()
{
    // The localized name is picked by the messages locale.
    qputenv("LC_ALL", "ja_JP.UTF-8");
}

// Returns the absolute path, whether or not the file could be opened. An existing file is
// replaced, which lets a case change an entry between two adds.
QString TestBlockedApps::writeEntry(const QString &relativePath, const QByteArray &contents) const
{
    const QString path = m_environment.root() + u'/' + relativePath;
    // Dropping the last section leaves the parent folder: for
    // data/applications/vendor/chat.desktop the folders down to vendor are created.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
    return path;
}

// Reads the ids from the saved JSON and not from the settings object, so a comparison with its
// result also proves that the change was saved, and in which order. A document without blockedApps
// gives an empty list.
QStringList TestBlockedApps::savedIds(const StoreHarness &harness) const
{
    QStringList ids;
    const QJsonObject document = QJsonDocument::fromJson(harness.document()).object();
    for (const QJsonValue &app : document.value("blockedApps"_L1).toArray())
        ids.append(app.toObject().value("id"_L1).toString());
    return ids;
}

void TestBlockedApps::addsFromADesktopEntry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("name");
    // Empty: listed under its path, without a desktop-file id.
    QTest::addColumn<QString>("desktopFileId");

    addDataRow("localized name", "data/applications/org.example.Chat.desktop", chat, "チャット",
               "org.example.Chat.desktop");
    // A subfolder of the applications folder becomes part of the id, joined with a hyphen:
    // vendor/chat.desktop turns into vendor-chat.desktop.
    addDataRow("in a vendor folder", "data/applications/vendor/chat.desktop", chat, "チャット",
               "vendor-chat.desktop");
    addDataRow("name without translation", "data/applications/mail.desktop",
               QByteArray("[Desktop Entry]\nType=Application\nName=Mail\nName[de]=Post\n"), "Mail",
               "mail.desktop");
    // Without a Name key the file name stands in. Only the final .desktop is cut off, so the other
    // dots survive.
    addDataRow("no name", "data/applications/org.example.Tool.desktop",
               QByteArray("[Desktop Entry]\nType=Application\nExec=tool\n"), "org.example.Tool",
               "org.example.Tool.desktop");
    // A Name key that is present but empty is taken as it is; the file name replaces only a
    // missing one.
    addDataRow("empty name stays empty", "data/applications/blank.desktop",
               QByteArray("[Desktop Entry]\nType=Application\nName=\n"), "", "blank.desktop");
    // Same contents as in the first row, so the location alone decides that there is no
    // desktop-file id.
    addDataRow("outside the applications folders", "Downloads/org.example.Chat.desktop", chat, "チャット",
               "");
    // The literal is split because E is a hex digit: written in one piece, the escape would
    // swallow it and no longer mean the byte 7f.
    addDataRow("not a desktop entry", "data/applications/broken.desktop",
               QByteArray("\x7f"
                          "ELF"),
               "broken", "");
    // A null array, unlike an empty one, makes the test skip writing the file. The path is still
    // accepted and named after the file.
    addDataRow("missing file", "data/applications/gone.desktop", QByteArray(), "gone", "");
}

void TestBlockedApps::addsFromADesktopEntry()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, name);
    QFETCH(QString, desktopFileId);

    const QString path = contents.isNull() ? m_environment.root() + u'/' + file : writeEntry(file, contents);
    StoreHarness harness;
    harness->settings().addBlockedApp(QUrl::fromLocalFile(path));

    QCOMPARE(harness->settings().blockedApps().size(), 2);
    const BlockedApp &added = harness->settings().blockedApps().constLast();
    // Without a desktop-file id the entry's own id falls back to its path, so such a row expects
    // the path both as id and as path.
    const std::optional<QString> id = desktopFileId.isEmpty() ? std::nullopt : std::optional(desktopFileId);
    QCOMPARE(added, (BlockedApp{id.value_or(path), name, id, path}));
    QCOMPARE(savedIds(harness), QStringList({u"jp.naver.line.mac"_s, id.value_or(path)}));
}

void TestBlockedApps::addingAgainKeepsTheFirstEntry()
{
    const QString path = writeEntry(u"data/applications/org.example.Renamed.desktop"_s, chat);
    StoreHarness harness;
    harness->settings().addBlockedApp(QUrl::fromLocalFile(path));
    // Rewrites the same file under a new name, so the name in the list shows whether the second
    // add replaced the first entry.
    writeEntry(u"data/applications/org.example.Renamed.desktop"_s,
               "[Desktop Entry]\nType=Application\nName[ja]=新しい名前\n");
    harness->settings().addBlockedApp(QUrl::fromLocalFile(path));
    QCOMPARE(harness->settings().blockedApps().size(), 2);
    QCOMPARE(harness->settings().blockedApps().constLast().name, u"チャット"_s);
}

// Both files lie outside the applications folder and are therefore told apart by path, although
// their names and contents match. Adding the first one again must not give a third entry.
void TestBlockedApps::sameFileElsewhereIsAnotherEntry()
{
    const QString first = writeEntry(u"Desktop/tool.desktop"_s, chat);
    const QString second = writeEntry(u"Downloads/tool.desktop"_s, chat);
    StoreHarness harness;
    harness->settings().addBlockedApp(QUrl::fromLocalFile(first));
    harness->settings().addBlockedApp(QUrl::fromLocalFile(second));
    harness->settings().addBlockedApp(QUrl::fromLocalFile(first));
    QCOMPARE(savedIds(harness), QStringList({u"jp.naver.line.mac"_s, first, second}));
}

void TestBlockedApps::ignoresWhatIsNoFile()
{
    StoreHarness harness;
    // Counted after the store is built, so only writes caused by the two calls below can make a
    // difference.
    const int writes = harness.storage.writeCount;
    harness->settings().addBlockedApp(QUrl(u"https://example.com/app.desktop"_s));
    harness->settings().addBlockedApp(QUrl());
    QCOMPARE(harness->settings().blockedApps().size(), 1);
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
    harness->settings().addBlockedApp(
        QUrl::fromLocalFile(writeEntry(u"data/applications/chat.desktop"_s, chat)));
    harness->settings().addBlockedApp(
        QUrl::fromLocalFile(writeEntry(u"data/applications/mail.desktop"_s, chat)));
    const int writes = harness.storage.writeCount;
    // Matched by id alone: the row's other fields may be out of date.
    harness->settings().removeBlockedApp(BlockedApp{removeId, u"whatever"_s, std::nullopt, std::nullopt});
    QCOMPARE(savedIds(harness), remaining);
    // One write is expected in each row, even for the id that is not listed: removing saves
    // whether or not the list changed.
    QCOMPARE(harness.storage.writeCount, writes + 1);
}

QTEST_GUILESS_MAIN(TestBlockedApps)
#include "TestBlockedApps.moc"
