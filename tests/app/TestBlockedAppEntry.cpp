/*
 * Checks how BlockedAppEntry::fromUrl turns a chosen file into a BlockedApp. The main table writes
 * one file per row below the test environment's root and compares the whole result: id, name,
 * desktop-file id and path. Two further tests cover equal file names in different folders and URLs
 * that give no entry.
 */
#include "BlockedAppEntry.h"
#include "DataRows.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestBlockedAppEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsADesktopEntry_data();
    void readsADesktopEntry();
    void sameFileElsewhereIsAnotherEntry();
    void ignoresWhatIsNoFile();

private:
    QString writeEntry(const QString &relativePath, const QByteArray &contents) const;

    // One root serves the whole run, so files from earlier rows stay on disk. Nothing may write
    // gone.desktop, which the missing-file row needs to be absent.
    TestEnvironment m_environment;
};

namespace {

const QByteArray chat = "[Desktop Entry]\nType=Application\nName=Chat\nName[ja]=チャット\nExec=chat\n";

} // namespace

void TestBlockedAppEntry::initTestCase()
{
    // The localized name is picked by the messages locale.
    qputenv("LC_ALL", "ja_JP.UTF-8");
}

QString TestBlockedAppEntry::writeEntry(const QString &relativePath, const QByteArray &contents) const
{
    const QString path = m_environment.root() + u'/' + relativePath;
    TestFiles::writeFile(path, contents);
    return path;
}

void TestBlockedAppEntry::readsADesktopEntry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("name");
    // Empty: listed under its path, without a desktop-file id.
    QTest::addColumn<QString>("desktopFileId");

    addDataRow("localized name", "data/applications/org.example.Chat.desktop", chat, "チャット",
               "org.example.Chat.desktop");
    // The subfolder becomes part of the id, joined by a hyphen: vendor/chat.desktop gives
    // vendor-chat.desktop.
    addDataRow("in a vendor folder", "data/applications/vendor/chat.desktop", chat, "チャット",
               "vendor-chat.desktop");
    addDataRow("name without translation", "data/applications/mail.desktop",
               QByteArray("[Desktop Entry]\nType=Application\nName=Mail\nName[de]=Post\n"), "Mail",
               "mail.desktop");
    addDataRow("no name", "data/applications/org.example.Tool.desktop",
               QByteArray("[Desktop Entry]\nType=Application\nExec=tool\n"), "org.example.Tool",
               "org.example.Tool.desktop");
    // A Name key without a value still counts as a name. Only a missing key, as in the row above,
    // falls back to the file name without its suffix.
    addDataRow("empty name stays empty", "data/applications/blank.desktop",
               QByteArray("[Desktop Entry]\nType=Application\nName=\n"), "", "blank.desktop");
    addDataRow("outside the applications folders", "Downloads/org.example.Chat.desktop", chat, "チャット",
               "");
    // The literal is in two pieces because E is a hex digit and would otherwise be read as part of
    // the \x7f escape.
    addDataRow("not a desktop entry", "data/applications/broken.desktop",
               QByteArray("\x7f"
                          "ELF"),
               "broken", "");
    addDataRow("missing file", "data/applications/gone.desktop", QByteArray(), "gone", "");
}

void TestBlockedAppEntry::readsADesktopEntry()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, name);
    QFETCH(QString, desktopFileId);

    // Null contents mark the row whose file is never created; its path is only put together.
    const QString path = contents.isNull() ? m_environment.root() + u'/' + file : writeEntry(file, contents);
    // Without a desktop-file id the path serves as the id, so the expected entry holds the path
    // twice.
    const std::optional<QString> id = desktopFileId.isEmpty() ? std::nullopt : std::optional(desktopFileId);
    QCOMPARE(BlockedAppEntry::fromUrl(QUrl::fromLocalFile(path)),
             (BlockedApp{id.value_or(path), name, id, path}));
}

void TestBlockedAppEntry::sameFileElsewhereIsAnotherEntry()
{
    const QString first = writeEntry(u"Desktop/tool.desktop"_s, chat);
    const QString second = writeEntry(u"Downloads/tool.desktop"_s, chat);
    QCOMPARE(BlockedAppEntry::fromUrl(QUrl::fromLocalFile(first))->id, first);
    QCOMPARE(BlockedAppEntry::fromUrl(QUrl::fromLocalFile(second))->id, second);
}

void TestBlockedAppEntry::ignoresWhatIsNoFile()
{
    QCOMPARE(BlockedAppEntry::fromUrl(QUrl(u"https://example.com/app.desktop"_s)), std::nullopt);
    QCOMPARE(BlockedAppEntry::fromUrl(QUrl()), std::nullopt);
}

QTEST_GUILESS_MAIN(TestBlockedAppEntry)
#include "TestBlockedAppEntry.moc"
