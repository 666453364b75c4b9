/*
 * Checks how desktop entry files are parsed, queried and indexed, mostly through tables of input
 * and expected result. Each _data slot fills rows that Qt Test feeds one at a time to the slot of
 * the same name without the suffix. One fixture, loaded before the other slots run, serves the key
 * and locale tests, while the parsing, Exec and ID tests build their input in memory. The last
 * test writes a user and a system folder to disk and checks which entries an index over both
 * exposes.
 */
#include "DesktopEntry.h"
#include "DesktopEntryIndex.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QFile>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using TestFiles::writeFile;

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsKeysWithEscapes_data();
    void readsKeysWithEscapes();
    void localizedName_data();
    void localizedName();
    void rejectsWhatIsNoEntry_data();
    void rejectsWhatIsNoEntry();
    void splitsExec_data();
    void splitsExec();
    void quotedArgumentReadsBack_data();
    void quotedArgumentReadsBack();
    void desktopFileId_data();
    void desktopFileId();
    void indexFindsApplications();

private:
    // Set once by initTestCase and only read afterwards. The key and locale tests dereference it
    // without a check of their own.
    std::optional<DesktopEntry> m_editor;
};

namespace {

// Keys are appended verbatim after the group header, so each one needs its own trailing newline.
QByteArray application(const QByteArray &keys)
{
    return "[Desktop Entry]\nType=Application\n" + keys;
}

} // namespace

// Qt Test runs this slot first and skips the test functions if it fails, so they never meet an
// empty m_editor.
void TestDesktopEntry::initTestCase()
{
    const QString fixture = QFINDTESTDATA("fixtures/org.example.Editor.desktop");
    QVERIFY(!fixture.isEmpty());
    m_editor = DesktopEntry::load(fixture, {});
    QVERIFY(m_editor);
}

void TestDesktopEntry::readsKeysWithEscapes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<QString>>("value");

    QTest::newRow("plain") << u"Name"_s << std::optional(u"Text Editor"_s);
    QTest::newRow("string escapes") << u"Comment"_s
                                    << std::optional(u"Line one\nline two\twith\\backslash and   spaces"_s);
    QTest::newRow("blanks around =") << u"GenericName"_s << std::optional(u"Editor"_s);
    // Only the raw value is returned: the separators and the escaped semicolon stay as written,
    // because splitting a list is not part of reading a value.
    QTest::newRow("list separator kept") << u"Keywords"_s << std::optional(u"text;edit\\;write;"_s);
    QTest::newRow("localized key by its full name")
        << u"Name[ja]"_s << std::optional(u"テキストエディター"_s);
    QTest::newRow("Icon") << u"Icon"_s << std::optional(u"org.example.Editor"_s);
    QTest::newRow("StartupWMClass") << u"StartupWMClass"_s << std::optional(u"example-editor"_s);
    QTest::newRow("other groups ignored")
        << u"Exec"_s << std::optional(u"/usr/bin/example-editor --new-window %U"_s);
    // A missing key gives an empty optional, which differs from a key that is present with an
    // empty value.
    QTest::newRow("absent") << u"TryExec"_s << std::optional<QString>();
}

void TestDesktopEntry::readsKeysWithEscapes()
{
    QFETCH(QString, key);
    QFETCH(std::optional<QString>, value);
    QCOMPARE(m_editor->value(key), value);
    // Booleans are exact: "True" is not "true".
    QVERIFY(m_editor->noDisplay());
    QVERIFY(!m_editor->isHidden());
}

void TestDesktopEntry::localizedName_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");

    QTest::newRow("language") << u"ja_JP.UTF-8"_s << u"テキストエディター"_s;
    QTest::newRow("language and country") << u"de_DE.UTF-8"_s << u"Texteditor"_s;
    // The German name answers to de_DE only, so de_AT falls back to the unlocalized Name instead
    // of borrowing another country's text.
    QTest::newRow("country not listed") << u"de_AT"_s << u"Text Editor"_s;
    // The encoding between country and modifier is ignored in the lookup. This name differs from
    // the one in the next row, which shows that the more specific match wins over language and
    // modifier alone.
    QTest::newRow("country and modifier") << u"sr_RS.UTF-8@latin"_s << u"Uređivač teksta"_s;
    QTest::newRow("modifier without country match") << u"sr_ME@latin"_s << u"Uređivač"_s;
    QTest::newRow("C locale") << u"C"_s << u"Text Editor"_s;
    QTest::newRow("no translation") << u"fr_FR"_s << u"Text Editor"_s;
}

void TestDesktopEntry::localizedName()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QCOMPARE(m_editor->localizedValue(u"Name"_s, locale), std::optional(name));
}

void TestDesktopEntry::rejectsWhatIsNoEntry_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("isEntry");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("other group only") << QByteArray("[Settings]\nName=x\n") << false;
    // The explicit length of 9 keeps the two trailing NUL bytes, which a plain C string would
    // lose. The literal is split so that the E is not read as another hex digit of \x7f.
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0",
                                          9)
                            << false;
    QTest::newRow("group after comments") << QByteArray("# c\n\n[Desktop Entry]\nName=x\n") << true;
    // The value is compared too, so a carriage return left at the end of "x" would fail this row.
    QTest::newRow("CRLF lines") << QByteArray("[Desktop Entry]\r\nName=x\r\n") << true;
}

void TestDesktopEntry::rejectsWhatIsNoEntry()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, isEntry);
    const std::optional<DesktopEntry> entry = DesktopEntry::parse(contents);
    QCOMPARE(entry.has_value(), isEntry);
    if (entry)
        QCOMPARE(entry->value(u"Name"_s), std::optional(u"x"_s));
}

void TestDesktopEntry::splitsExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<std::optional<QStringList>>("arguments");

    using List = std::optional<QStringList>;
    QTest::newRow("plain") << u"/usr/bin/app --flag"_s << List(QStringList{u"/usr/bin/app"_s, u"--flag"_s});
    // A dropped field code leaves no empty argument behind: four words go in and two come out.
    QTest::newRow("field codes dropped") << u"app %U --x %f"_s << List(QStringList{u"app"_s, u"--x"_s});
    QTest::newRow("percent sign") << u"app 100%%"_s << List(QStringList{u"app"_s, u"100%"_s});
    QTest::newRow("quoted with spaces")
        << u"\"/opt/My App/bin/app\" -a"_s << List(QStringList{u"/opt/My App/bin/app"_s, u"-a"_s});
    // Without the C++ escaping, the input is "a\"b\`c\$d\\e" with its outer quotes, and each
    // backslash pair yields its second character.
    QTest::newRow("escapes inside quotes")
        << u"\"a\\\"b\\`c\\$d\\\\e\""_s << List(QStringList{u"a\"b`c$d\\e"_s});
    // Quotes with nothing between them still count as an argument. QString() compares equal to any
    // empty string here.
    QTest::newRow("empty quoted argument") << u"app \"\""_s << List(QStringList{u"app"_s, QString()});
    QTest::newRow("unterminated quote") << u"\"/usr/bin/app"_s << List();
    // An escape that is not recognised inside quotes fails the whole line; it is not kept as
    // literal text.
    QTest::newRow("stray escape in quotes") << u"\"a\\qb\""_s << List();
    QTest::newRow("unknown field code") << u"app %z"_s << List();
    // Once the field code is dropped no program is left, so the result is an empty optional and
    // not an empty list.
    QTest::newRow("only a field code") << u"%U"_s << List();
    QTest::newRow("empty") << QString() << List();
}

void TestDesktopEntry::splitsExec()
{
    QFETCH(QString, exec);
    QFETCH(std::optional<QStringList>, arguments);
    QCOMPARE(DesktopEntry::splitExec(exec), arguments);
}

void TestDesktopEntry::quotedArgumentReadsBack_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << u"/usr/bin/kestrane"_s;
    QTest::newRow("spaces") << u"/home/me/My Apps/kestrane"_s;
    QTest::newRow("shell characters") << u"/tmp/a$b`c\"d'e;f|g&h*i?(j)"_s;
    QTest::newRow("backslash") << u"/tmp/back\\slash"_s;
    // Percent signs have to be written doubled, or reading back would take %U for a field code and
    // drop it.
    QTest::newRow("percent") << u"/tmp/100%/%U"_s;
    QTest::newRow("leading space and newline") << u" /tmp/x\ny\tz"_s;
    QTest::newRow("non-ASCII") << u"/home/ユーザー/kestrane"_s;
}

// Written as registering writes an Exec line, read as a session reads it: the same path comes back.
void TestDesktopEntry::quotedArgumentReadsBack()
{
    QFETCH(QString, path);
    // Quoting comes first and value escaping second, because reading undoes them in reverse: parse
    // unescapes the value, then execArguments splits it. A single backslash in the path becomes
    // two inside the quotes and four in the file.
    const QString line = DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(path));
    // A raw newline would end the Exec line early and cut the path short.
    QVERIFY(!line.contains(u'\n'));
    const std::optional<DesktopEntry> entry =
        DesktopEntry::parse("[Desktop Entry]\nExec=" + line.toUtf8() + '\n');
    QVERIFY(entry);
    QCOMPARE(entry->execArguments(), std::optional(QStringList{path}));
}

void TestDesktopEntry::desktopFileId_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<QString>>("id");

    QTest::newRow("top level") << u"/usr/share/applications/org.example.App.desktop"_s
                               << std::optional(u"org.example.App.desktop"_s);
    // Folders below the applications directory become part of the ID, joined with a dash in place
    // of the slash.
    QTest::newRow("subfolder") << u"/usr/share/applications/kde4/konsole.desktop"_s
                               << std::optional(u"kde4-konsole.desktop"_s);
    QTest::newRow("user folder") << u"/home/me/.local/share/applications/x.desktop"_s
                                 << std::optional(u"x.desktop"_s);
    QTest::newRow("unclean path") << u"/usr/share/applications/../applications/./y.desktop"_s
                                  << std::optional(u"y.desktop"_s);
    QTest::newRow("outside") << u"/tmp/org.example.App.desktop"_s << std::optional<QString>();
    // The directory must match up to a path separator; a shared string prefix is not enough.
    QTest::newRow("prefix look-alike")
        << u"/usr/share/applications-old/z.desktop"_s << std::optional<QString>();
    QTest::newRow("not a desktop file")
        << u"/usr/share/applications/readme.txt"_s << std::optional<QString>();
}

void TestDesktopEntry::desktopFileId()
{
    QFETCH(QString, path);
    QFETCH(std::optional<QString>, id);
    // One directory ends in a slash and the other does not; both forms have to work.
    const QStringList directories{u"/home/me/.local/share/applications"_s, u"/usr/share/applications/"_s};
    QCOMPARE(DesktopEntry::desktopFileId(path, directories), id);
}

void TestDesktopEntry::indexFindsApplications()
{
    TestEnvironment environment;
    const QString user = environment.dataHome() + u"/applications"_s;
    const QString system = environment.root() + u"/usr-share/applications"_s;
    writeFile(user + u"/org.example.Editor.desktop"_s,
              application("Name=User's editor\nStartupWMClass=Editor-Window\n"));
    writeFile(system + u"/org.example.Editor.desktop"_s, application("Name=System editor\n"));
    // Hidden=true in the user folder also masks the system file with the same ID, so neither of
    // the two is listed or found.
    writeFile(user + u"/org.example.Removed.desktop"_s, application("Name=Gone\nHidden=true\n"));
    writeFile(system + u"/org.example.Removed.desktop"_s, application("Name=Removed\n"));
    writeFile(system + u"/vendor/chat.desktop"_s, application("Name=Chat\n"));
    writeFile(system + u"/Terminal.desktop"_s, application("Name=Terminal\n"));
    writeFile(system + u"/folder.desktop"_s, "[Desktop Entry]\nType=Directory\nName=Folder\n");

    // The order of the folders is their precedence: for an ID present in both, the user file wins.
    const DesktopEntryIndex index({user, system});
    QStringList names;
    for (const DesktopEntry &entry : index.entries())
        names.append(entry.value(u"Name"_s).value_or(QString()));
    // Sorting keeps the check independent of the order in which the index lists its entries.
    names.sort();
    // Seven files leave three names: the system editor is overridden, both Removed files are gone
    // and the Directory entry is no application.
    QCOMPARE(names, QStringList(QStringList{u"Chat"_s, u"Terminal"_s, u"User's editor"_s}));

    // The marker tells an entry that was not found from one without a name, which gives an empty
    // string.
    auto nameOf = [](const std::optional<DesktopEntry> &entry) {
        return entry ? entry->value(u"Name"_s).value_or(QString()) : u"<none>"_s;
    };
    // An ID is accepted with or without its .desktop suffix, as this line and the next show.
    QCOMPARE(nameOf(index.findByDesktopId(u"org.example.Editor"_s)), u"User's editor"_s);
    QCOMPARE(nameOf(index.findByDesktopId(u"vendor-chat.desktop"_s)), u"Chat"_s);
    QCOMPARE(nameOf(index.findByDesktopId(u"org.example.Removed"_s)), u"<none>"_s);
    // A match on either of the two strings is enough: here the second equals StartupWMClass, in
    // the next line the first does.
    QCOMPARE(nameOf(index.findByWindowClass(u"editor-window"_s, u"Editor-Window"_s)), u"User's editor"_s);
    QCOMPARE(nameOf(index.findByWindowClass(u"Editor-Window"_s, u"Other"_s)), u"User's editor"_s);
    // This entry has no StartupWMClass, so it is found through its desktop ID.
    QCOMPARE(nameOf(index.findByWindowClass(u"terminal"_s, u"Terminal"_s)), u"Terminal"_s);
    QCOMPARE(nameOf(index.findByWindowClass(u"vendor-chat"_s, u"VENDOR-CHAT"_s)), u"Chat"_s);
    QCOMPARE(nameOf(index.findByWindowClass(u"unknown"_s, u"Unknown"_s)), u"<none>"_s);
    // The path keeps the real subfolder, although the ID has a dash there.
    QCOMPARE(index.findByDesktopId(u"vendor-chat"_s)->filePath(), system + u"/vendor/chat.desktop"_s);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "TestDesktopEntry.moc"
