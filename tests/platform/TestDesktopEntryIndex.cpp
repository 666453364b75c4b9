/*
 * Checks how a desktop entry file is parsed and how an index over several directories answers
 * lookups. The table-driven test writes each row's text to one file and parses it with the static
 * read(), while the lookup test lays out two directories and builds an index over them in order of
 * precedence. Both write their files under the root of the test environment before the code under
 * test looks at them.
 */
#include "TestEnvironment.h"
#include "xdg/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A failed QVERIFY returns from this helper only; the calling test is marked as failed but carries
// on. The file is closed when the helper returns, so a later read sees the whole content.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Truncation matters because the rows of read() reuse one path and a shorter text must not
    // keep the tail of a longer one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestDesktopEntryIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void lookups();

private:
    TestEnvironment m_environment;
};

void TestDesktopEntryIndex::read_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name"); // null: no entry

    // Name[de] is present but empty on purpose, for the fallback row below.
    const QByteArray localized = "[Desktop Entry]\nType=Application\nName=Chat\nName[ja]=チャット\n"
                                 "Name[ja_JP]=チャット（日本）\nName[sr@latin]=Ćaskanje\nName[de]=\n";
    // The encoding after the dot is ignored, and Name[ja_JP] is preferred to the broader Name[ja].
    QTest::newRow("country first") << localized << u"ja_JP.UTF-8"_s << u"チャット（日本）"_s;
    // There is no Name[ja_KR], so the country is dropped and Name[ja] matches.
    QTest::newRow("language") << localized << u"ja_KR"_s << u"チャット"_s;
    // The country is dropped but the modifier kept: sr_RS@latin finds Name[sr@latin].
    QTest::newRow("modifier") << localized << u"sr_RS@latin"_s << u"Ćaskanje"_s;
    QTest::newRow("empty localized") << localized << u"de_DE"_s << u"Chat"_s;
    QTest::newRow("C locale") << localized << QString() << u"Chat"_s;
    // After C++ unescaping the file holds A\sB\\C: \s becomes a space and the doubled backslash a
    // single one.
    QTest::newRow("escapes and first key wins")
        << QByteArray("# comment\n[Desktop Entry]\nType=Application\nName=A\\sB\\\\C\nName=Later\n")
        << QString() << u"A B\\C"_s;
    QTest::newRow("other groups ignored")
        << QByteArray("[Desktop Action new]\nName=Action\n[Desktop Entry]\nType=Application\nName=Main\n"
                      "[Desktop Action x]\nName=Other\n")
        << QString() << u"Main"_s;
    QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nName=A\nHidden=true\n")
                            << QString() << QString();
    QTest::newRow("not an application")
        << QByteArray("[Desktop Entry]\nType=Link\nName=A\n") << QString() << QString();
}

void TestDesktopEntryIndex::read() {
    QFETCH(QByteArray, content);
    QFETCH(QString, locale);
    QFETCH(QString, name);
    const QString path = m_environment.root() + u"/read/entry.desktop"_s;
    writeFile(path, content);
    const auto entry = DesktopEntryIndex::read(path, u"entry"_s, locale);
    // Null, not merely empty, marks a row that expects no entry.
    QCOMPARE(entry.has_value(), !name.isNull());
    if (entry)
        QCOMPARE(entry->name, name);
}

void TestDesktopEntryIndex::lookups() {
    qputenv("LC_ALL", "C");
    const QString first = m_environment.root() + u"/first/applications"_s;
    const QString second = m_environment.root() + u"/second/applications"_s;
    const QByteArray app = "[Desktop Entry]\nType=Application\n";
    writeFile(first + u"/org.example.Chat.desktop"_s, app + "Name=Chat\nStartupWMClass=ChatWindow\n");
    writeFile(first + u"/kde/editor.desktop"_s, app + "Name=Editor\n");
    writeFile(first + u"/removed.desktop"_s, app + "Name=Removed\nHidden=true\n");
    writeFile(second + u"/removed.desktop"_s, app + "Name=Still here\n");
    writeFile(second + u"/org.example.Chat.desktop"_s, app + "Name=Shadowed\n");
    writeFile(second + u"/xterm.desktop"_s, app + "Name=Terminal\n");
    // The order of the list is the precedence: first shadows second.
    DesktopEntryIndex index({first, second});

    // Both directories hold this id; "Chat" rather than "Shadowed" shows that the earlier one
    // wins.
    QCOMPARE(index.findById(u"org.example.Chat"_s)->name, u"Chat"_s);
    // A subdirectory becomes part of the id, its slash turned into a dash: kde/editor.desktop is
    // kde-editor.
    QCOMPARE(index.findById(u"kde-editor"_s)->path, first + u"/kde/editor.desktop"_s);
    // A hidden entry removes the same id from every later directory.
    QVERIFY(!index.findById(u"removed"_s));
    QVERIFY(!index.findById(u"missing"_s));

    // StartupWMClass=ChatWindow matches whatever the case, here through the second argument and in
    // the next line through the first.
    QCOMPARE(index.findByWindowClass(u"chat"_s, u"chatwindow"_s)->id, u"org.example.Chat"_s);
    QCOMPARE(index.findByWindowClass(u"chatwindow"_s, u"Other"_s)->id, u"org.example.Chat"_s);
    // This entry has no StartupWMClass, so its id is what matches.
    QCOMPARE(index.findByWindowClass(u"xterm"_s, u"XTerm"_s)->name, u"Terminal"_s);
    // Sharing a first letter with xterm is not enough for a match.
    QVERIFY(!index.findByWindowClass(u"xmessage"_s, u"Xmessage"_s));
}

QTEST_GUILESS_MAIN(TestDesktopEntryIndex)
#include "TestDesktopEntryIndex.moc"
