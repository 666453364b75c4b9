#include "DesktopEntry.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "XdgAutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using TestFiles::writeFile;

class TestXdgAutostartEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void status_data();
    void status();
    void registerWritesAQuotedEntry();
    void registerOverridesASwitchedOffEntry();
    void unregisterHidesASystemEntry();
    void unregisterWithoutAnyEntry();
    void failuresAreDescribed();

private:
    QString userEntry() const
    {
        return m_environment->configHome() + u"/autostart/app.kestrane.Kestrane.desktop"_s;
    }
    QString systemEntry() const
    {
        return m_environment->root() + u"/etc-xdg/autostart/app.kestrane.Kestrane.desktop"_s;
    }
    QString makeProgram(const QString &name) const;

    std::unique_ptr<TestEnvironment> m_environment;
    QString m_program;
};

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString TestXdgAutostartEntry::makeProgram(const QString &name) const
{
    const QString path = m_environment->root() + u"/bin/"_s + name;
    writeFile(path, "#!/bin/sh\n");
    // The execute bit makes this a program that can be started, not just a file that exists.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestXdgAutostartEntry::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_program = makeProgram(u"kestrane"_s);
    // The developer's own desktop must not decide the OnlyShowIn and NotShowIn rows. This also
    // clears the value that an earlier row has set.
    qunsetenv("XDG_CURRENT_DESKTOP");
}

void TestXdgAutostartEntry::cleanup()
{
    // Destroys the old environment before the next init builds one, so that two never exist at
    // once.
    m_environment.reset();
}

void TestXdgAutostartEntry::status_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<int>("status");

    // A null array means that the file or variable is not set at all, since status tests isNull.
    // An empty but non-null array would write an empty file instead.
    const QByteArray none;
    // The program's path is not known here, because Qt Test calls init for each row only after
    // this function has built them all. status replaces @PROGRAM@ with the real path.
    const QByteArray plain = "[Desktop Entry]\nType=Application\nName=Kestrane\nExec=\"@PROGRAM@\" --x\n";
    const QByteArray hidden = "[Desktop Entry]\nType=Application\nName=Kestrane\nHidden=true\n";
    const QByteArray gnomeOff = plain + "X-GNOME-Autostart-enabled=false\n";
    const QByteArray missing = "[Desktop Entry]\nType=Application\nExec=\"/nonexistent/kestrane\"\n";
    // Exec names a bare "sh", which has to be found through PATH and not as a file path.
    const QByteArray onPath = "[Desktop Entry]\nType=Application\nExec=sh -c true\n";
    const QByteArray tryMissing = plain + "TryExec=/nonexistent/kestrane\n";
    const QByteArray onlyKde = plain + "OnlyShowIn=KDE;\n";
    const QByteArray notGnome = plain + "NotShowIn=GNOME;\n";
    // The column holds int, so the enum needs no registration as a metatype.
    const auto as = [](LoginItemStatus status) {
        return static_cast<int>(status);
    };

    QTest::newRow("no entry") << none << none << none << as(LoginItemStatus::notRegistered);
    QTest::newRow("user entry") << plain << none << none << as(LoginItemStatus::enabled);
    QTest::newRow("system entry") << none << plain << none << as(LoginItemStatus::enabled);
    // A hidden user entry counts as no entry, and it also blocks the system one: status must not
    // fall back to the enabled entry beneath it.
    QTest::newRow("user Hidden overrides system")
        << hidden << plain << none << as(LoginItemStatus::notRegistered);
    QTest::newRow("user entry wins over a hidden system one")
        << plain << hidden << none << as(LoginItemStatus::enabled);
    QTest::newRow("switched off by GNOME")
        << gnomeOff << none << none << as(LoginItemStatus::requiresApproval);
    QTest::newRow("program missing") << missing << none << none << as(LoginItemStatus::notFound);
    QTest::newRow("program on PATH") << onPath << none << none << as(LoginItemStatus::enabled);
    QTest::newRow("TryExec missing") << tryMissing << none << none << as(LoginItemStatus::notFound);
    QTest::newRow("only for another desktop")
        << onlyKde << none << QByteArray("GNOME") << as(LoginItemStatus::requiresApproval);
    // XDG_CURRENT_DESKTOP is a list separated by colons, so a match on its second name, KDE, is
    // enough.
    QTest::newRow("only for this desktop")
        << onlyKde << none << QByteArray("ubuntu:KDE") << as(LoginItemStatus::enabled);
    QTest::newRow("not for this desktop")
        << notGnome << none << QByteArray("GNOME") << as(LoginItemStatus::requiresApproval);
    QTest::newRow("not a desktop entry")
        << QByteArray("garbage") << none << none << as(LoginItemStatus::unknown);
    // The quote in Exec is opened but never closed, so no command can be read from it.
    QTest::newRow("malformed Exec") << QByteArray("[Desktop Entry]\nExec=\"/x\n") << none << none
                                    << as(LoginItemStatus::unknown);
}

void TestXdgAutostartEntry::status()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, desktop);
    QFETCH(int, status);

    const QByteArray program = m_program.toUtf8();
    if (!user.isNull())
        writeFile(userEntry(), QByteArray(user).replace("@PROGRAM@", program));
    if (!system.isNull())
        writeFile(systemEntry(), QByteArray(system).replace("@PROGRAM@", program));
    if (!desktop.isNull())
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    // Built only after the files and the variable are in place, so it sees the row's complete
    // state.
    QCOMPARE(static_cast<int>(XdgAutostartEntry(m_program).status()), status);
}

void TestXdgAutostartEntry::registerWritesAQuotedEntry()
{
    // The name holds the characters that are special in an Exec line: space, dollar sign,
    // backquote, double quote, percent sign and backslash.
    const QString program = makeProgram(u"my app $HOME `x` \"q\" 100% back\\slash"_s);
    XdgAutostartEntry entry(program);
    // registerItem and unregisterItem return nullopt on success and a description of the failure
    // otherwise.
    QCOMPARE(entry.registerItem(), std::nullopt);
    QCOMPARE(entry.status(), LoginItemStatus::enabled);

    const std::optional<DesktopEntry> written = DesktopEntry::load(userEntry(), {});
    QVERIFY(written);
    QCOMPARE(written->type(), u"Application"_s);
    QCOMPARE(written->value(u"Name"_s), std::optional(u"Kestrane"_s));
    // Reading back must give one argument equal to the path, with all escapes undone and "%%"
    // turned back into a single percent sign.
    QCOMPARE(written->execArguments(), std::optional(QStringList{program}));
    QVERIFY(readFile(userEntry()).contains(R"(Exec="/)"));
    // Two layers of escaping add up. Quoting an Exec argument puts a backslash before $, `, " and
    // \, and the rules for string values then double each backslash. So $ becomes \$ and then \\$,
    // while a single backslash becomes two and then four. The percent sign is doubled because it
    // would otherwise start a field code.
    QVERIFY(readFile(userEntry()).contains(R"(my app \\$HOME \\`x\\` \\"q\\" 100%% back\\\\slash")"));
}

void TestXdgAutostartEntry::registerOverridesASwitchedOffEntry()
{
    writeFile(userEntry(), "[Desktop Entry]\nType=Application\nExec=\"" + m_program.toUtf8() +
                               "\"\nX-GNOME-Autostart-enabled=false\n");
    XdgAutostartEntry entry(m_program);
    QCOMPARE(entry.status(), LoginItemStatus::requiresApproval);
    // An entry for the same program already exists, but registering must still replace the switch
    // that turned it off.
    QCOMPARE(entry.registerItem(), std::nullopt);
    QCOMPARE(entry.status(), LoginItemStatus::enabled);
}

void TestXdgAutostartEntry::unregisterHidesASystemEntry()
{
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nExec=\"" + m_program.toUtf8() + "\"\n");
    XdgAutostartEntry entry(m_program);
    QCOMPARE(entry.registerItem(), std::nullopt);
    // Deleting the user entry would bring the system entry back into effect. Unregistering
    // therefore leaves a user entry with Hidden=true, as the next checks show.
    QCOMPARE(entry.unregisterItem(), std::nullopt);
    QCOMPARE(entry.status(), LoginItemStatus::notRegistered);
    QVERIFY(DesktopEntry::load(userEntry(), {})->isHidden());
    // The system-wide entry is not ours to change.
    QVERIFY(QFile::exists(systemEntry()));

    // Registering again must take the hidden mark away.
    QCOMPARE(entry.registerItem(), std::nullopt);
    QCOMPARE(entry.status(), LoginItemStatus::enabled);
}

void TestXdgAutostartEntry::unregisterWithoutAnyEntry()
{
    XdgAutostartEntry entry(m_program);
    // Having nothing to remove is a success, and no hidden entry is written, since there is no
    // system entry to cover.
    QCOMPARE(entry.unregisterItem(), std::nullopt);
    QVERIFY(!QFile::exists(userEntry()));
    QCOMPARE(entry.registerItem(), std::nullopt);
    QCOMPARE(entry.unregisterItem(), std::nullopt);
    // Without a system entry the user's file is deleted outright, not marked as hidden.
    QVERIFY(!QFile::exists(userEntry()));
    QCOMPARE(entry.status(), LoginItemStatus::notRegistered);
}

void TestXdgAutostartEntry::failuresAreDescribed()
{
    // A file where the autostart folder belongs (permissions would not stop a test running as root).
    writeFile(m_environment->configHome() + u"/autostart"_s, "not a folder");
    XdgAutostartEntry entry(m_program);
    const std::optional<QString> failure = entry.registerItem();
    QVERIFY(failure);
    // The message has to name the path that stood in the way, not just say that something failed.
    QVERIFY2(failure->contains(u"autostart"_s), qPrintable(*failure));
    QCOMPARE(entry.status(), LoginItemStatus::notRegistered);

    // An empty program path cannot be registered, so a description of the failure is expected.
    QVERIFY(XdgAutostartEntry(QString()).registerItem());

    // The user's entry is a folder: it cannot be removed as a file.
    QFile::remove(m_environment->configHome() + u"/autostart"_s);
    QDir().mkpath(userEntry());
    QVERIFY(entry.unregisterItem());
}

QTEST_GUILESS_MAIN(TestXdgAutostartEntry)
#include "TestXdgAutostartEntry.moc"
