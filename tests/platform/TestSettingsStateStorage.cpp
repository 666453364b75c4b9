/*
 * Runs SettingsStateStorage, alone and beneath a FocusStore, against real files in the
 * configuration directory. Most cases plant a file or write one through the storage, then judge
 * the outcome from outside: by the raw bytes, the mode or the inode, or through a second storage
 * object that has only the file to go by. The recurring demands are that a document is not lost,
 * whether it was typed by hand, repeated or hit by a failed write, and that files stay private to
 * their owner. init gives each case a new environment, so cases do not see each other's files.
 */
#include "DataRows.h"
#include "FakeSecureStore.h"
#include "FocusStore.h"
#include "PlatformInfo.h"
#include "SettingsStateStorage.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using TestFiles::writeFile;

class TestSettingsStateStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void bytesRoundTrip_data();
    void bytesRoundTrip();
    void fileIsReadableByTheUserOnly();
    void booleanIsReadAfresh();
    void setAsideKeepsTheBytesNextToTheFile();
    void setAsideFailureIsReported();
    void storeWritesNothingUntilTheFirstChange();
    void handWrittenEntryIsSetAsideAsWritten_data();
    void handWrittenEntryIsSetAsideAsWritten();
    void emptyCopyIsAFailure();
    void storeKeepsAHandWrittenDocument();
    void unreadableFileIsNoFirstStart_data();
    void unreadableFileIsNoFirstStart();
    void failedWriteLeavesTheFileAsItWas_data();
    void failedWriteLeavesTheFileAsItWas();
    void modeIsSetAtStartOnARegularFileOnly();
    void staleLockOfAnotherHostIsTakenOver();
    void valuesQSettingsWritesAreRead_data();
    void valuesQSettingsWritesAreRead();
    void repeatedDocumentIsSetAsideWhole();
    void streamedWriteGivesTheSameFile();
    void leftoversOfInterruptedSavesAreRemoved();

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

namespace {

// The file's mode as the system has it: only the owner may read and write.
bool isUserOnly(const QString &path)
{
    namespace fs = std::filesystem;
    // Compared for equality, not tested bit by bit: one extra bit for group or others makes it
    // false. A path that does not exist has no permissions and gives false too.
    return fs::status(path.toStdString()).permissions() == (fs::perms::owner_read | fs::perms::owner_write);
}

// Worked out on each call. A constant at file scope would be set before init has made an
// environment.
QString settingsFile()
{
    return PlatformInfo::configDirectory() + u"/Kestrane.conf"_s;
}

const QString kDocumentKey = u"Kestrane.State.v1"_s;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, so a comparison with
    // empty bytes does not pass by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Permissions mean nothing to root, who may read and write any file.
bool runsAsRoot()
{
    return ::geteuid() == 0;
}

// A raw JSON document as a person types it into an INI file: no quotes, with commas.
const QByteArray kRawDocument =
    R"({"tasks":[{"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","title":"手で書いた, 大事なタスク",)"
    R"("isDone":false,"createdAt":"2024-05-10T09:30:05Z"}],"mediumGoal":"goal; kept"})";

} // namespace

// QtTest calls this before each test function and, where there is data, before each row, so rows
// do not inherit files either.
void TestSettingsStateStorage::init()
{
    m_environment = std::make_unique<TestEnvironment>();
}

void TestSettingsStateStorage::bytesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");

    addDataRow("JSON with Japanese text", QByteArray(R"({"tasks":[{"title":"今週の軸 🍅"}]})"));
    // The length is given because the text holds a NUL, at which a constructor without one would
    // stop. 10 takes in the nine characters and the literal's own closing NUL, so a NUL at the
    // very end is covered as well.
    addDataRow("control bytes and quotes", QByteArray("a\0b\n\"c\\d)", 10));
    addDataRow("empty", QByteArray(""));
}

void TestSettingsStateStorage::bytesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    {
        SettingsStateStorage storage;
        QCOMPARE(storage.filePath(), settingsFile());
        QVERIFY(storage.setValue(u"Kestrane.State.v1"_s, bytes));
    }
    // The first storage is gone by now, so these bytes can only come from the file. A key that is
    // absent gives nullopt, which keeps it distinct from the empty row above.
    SettingsStateStorage reopened;
    QCOMPARE(reopened.value(u"Kestrane.State.v1"_s), bytes);
    QCOMPARE(reopened.value(u"missing"_s), std::nullopt);
}

void TestSettingsStateStorage::fileIsReadableByTheUserOnly()
{
    SettingsStateStorage storage;
    QVERIFY(storage.setValue(u"k"_s, "1"));
    QVERIFY(isUserOnly(settingsFile()));

    // Each write replaces the file; the new one must not fall back to the default mode.
    QFile::setPermissions(settingsFile(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QVERIFY(storage.setValue(u"k"_s, "2"));
    QVERIFY(isUserOnly(settingsFile()));
}

// With no file yet, the first call returns the default that is passed in. The outside QSettings
// writes when its block ends, and the same storage object must then see true, so it may not hold
// on to an earlier answer.
void TestSettingsStateStorage::booleanIsReadAfresh()
{
    SettingsStateStorage storage;
    QVERIFY(!storage.boolValue(u"Kestrane.DebugVerbose"_s, false));
    {
        QSettings outside(settingsFile(), QSettings::IniFormat);
        outside.setValue(u"Kestrane.DebugVerbose"_s, true);
    }
    QVERIFY(storage.boolValue(u"Kestrane.DebugVerbose"_s, false));
}

void TestSettingsStateStorage::setAsideKeepsTheBytesNextToTheFile()
{
    SettingsStateStorage storage;
    const QDateTime when(QDate(2024, 5, 10), QTime(9, 30, 5), Qt::UTC);
    const QByteArray bytes(R"({"apiKeyOverride":"sk-old"})");

    const QString first = storage.setAside(u"Kestrane.State.v1"_s, bytes, when);
    // Same key and same second as the first copy, so the time alone does not make the name unique.
    // The first file is read only after this call, which shows that the second copy did not
    // overwrite it.
    const QString second = storage.setAside(u"Kestrane.State.v1"_s, "other", when);

    QCOMPARE(QFileInfo(first).absolutePath(), PlatformInfo::configDirectory());
    QCOMPARE(QFileInfo(first).fileName(), u"Kestrane.State.v1.unreadable-20240510T093005Z.json"_s);
    QVERIFY(second != first);
    QFile copy(first);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
    QVERIFY(isUserOnly(first));
}

void TestSettingsStateStorage::setAsideFailureIsReported()
{
    // A plain file where the folder should be: nothing can be created beneath it.
    const QString blocker = m_environment->root() + u"/blocker"_s;
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    SettingsStateStorage storage(blocker + u"/Kestrane.conf"_s);
    // An empty path is how setAside reports failure; the caller must check it before it treats the
    // bytes as saved.
    QCOMPARE(storage.setAside(u"Kestrane.State.v1"_s, "x", QDateTime::currentDateTimeUtc()), QString());
    QVERIFY(!storage.setValue(u"k"_s, "1"));
}

void TestSettingsStateStorage::storeWritesNothingUntilTheFirstChange()
{
    FakeSecureStore keychain;
    SettingsStateStorage storage;
    FocusStoreServices services;
    services.storage = &storage;
    services.secureStore = &keychain;
    services = StoreFakes::shared().complete(services);
    FocusStore store(services, {.persistent = true, .watchInbox = false});

    // Constructing the store may read but not write: a start without any change must leave no
    // settings file behind.
    QVERIFY(!QFileInfo::exists(settingsFile()));
    store.settings().setMediumGoal(u"first change"_s);
    QVERIFY(QFileInfo::exists(settingsFile()));
    QVERIFY(isUserOnly(settingsFile()));

    FocusStore reloaded(services, {.persistent = true, .watchInbox = false});
    QCOMPARE(reloaded.settings().mediumGoal(), u"first change"_s);
}

void TestSettingsStateStorage::handWrittenEntryIsSetAsideAsWritten_data()
{
    QTest::addColumn<QByteArray>("entry");
    // Without quotes the INI rules split this text at its commas and take the semicolon in "goal;
    // kept" for the start of a comment, so the typed text cannot be put together again from the
    // parsed value.
    addDataRow("raw JSON read as a list", kRawDocument);
    addDataRow("byte array without its quotes", QByteArray("@ByteArray(") + kRawDocument + ')');
    addDataRow("plain text", QByteArray("not a document"));
}

void TestSettingsStateStorage::handWrittenEntryIsSetAsideAsWritten()
{
    QFETCH(QByteArray, entry);
    // The spaces around the equals sign and before the line break belong to the line, not to the
    // entry: the copy is expected without them.
    writeFile(settingsFile(),
              "[General]\nKestrane.DebugVerbose=true\n" + kDocumentKey.toUtf8() + " = " + entry + " \n");
    SettingsStateStorage storage;

    const std::optional<QByteArray> stored = storage.value(kDocumentKey);
    QVERIFY(stored);
    // The bytes handed over are what value returned, yet the copy is compared with the text as
    // typed. For an entry in a foreign form the storage has to go back to the file's own wording.
    const QString copy = storage.setAside(kDocumentKey, *stored, QDateTime::currentDateTimeUtc());
    QVERIFY(!copy.isEmpty());
    QCOMPARE(contentOf(copy), entry);

    // Once the entry is written over, it is the storage's own again.
    QVERIFY(storage.setValue(kDocumentKey, "{}"));
    QCOMPARE(storage.value(kDocumentKey), QByteArray("{}"));
    // Replacing the document must carry the other entries of the file along.
    QVERIFY(storage.boolValue(u"Kestrane.DebugVerbose"_s, false));
}

void TestSettingsStateStorage::emptyCopyIsAFailure()
{
    writeFile(settingsFile(), "[General]\nKestrane.State.v1=\"@ByteArray()\"\nother=\n");
    SettingsStateStorage storage;
    // Present but empty, so not nullopt. The planted file holds both spellings of empty, a quoted
    // @ByteArray() and a bare "other=", and neither has anything worth a copy.
    QCOMPARE(storage.value(kDocumentKey), QByteArray());
    QCOMPARE(storage.setAside(kDocumentKey, QByteArray(), QDateTime::currentDateTimeUtc()), QString());
    QCOMPARE(storage.setAside(u"other"_s, QByteArray(), QDateTime::currentDateTimeUtc()), QString());
    // The listing shows that the refused calls left nothing behind, neither an empty copy nor a
    // lock file.
    QCOMPARE(QDir(PlatformInfo::configDirectory()).entryList(QDir::Files), QStringList{u"Kestrane.conf"_s});
}

// The same promise as seen from the store: it is given a document it did not write, and its first
// change replaces that entry. By then exactly one copy with the typed bytes must exist.
void TestSettingsStateStorage::storeKeepsAHandWrittenDocument()
{
    writeFile(settingsFile(), "[General]\nKestrane.State.v1=" + kRawDocument + "\n");
    FakeSecureStore keychain;
    SettingsStateStorage storage;
    FocusStoreServices services;
    services.storage = &storage;
    services.secureStore = &keychain;
    services = StoreFakes::shared().complete(services);
    FocusStore store(services, {.persistent = true, .watchInbox = false});
    store.settings().setMediumGoal(u"first change"_s);

    const QStringList copies =
        QDir(PlatformInfo::configDirectory()).entryList({u"Kestrane.State.v1.unreadable-*"_s}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(contentOf(PlatformInfo::configDirectory() + u'/' + copies.constFirst()), kRawDocument);
}

// A file that exists but cannot be read must not be taken for a missing one, or the next save
// would replace a document that may still be intact.
void TestSettingsStateStorage::unreadableFileIsNoFirstStart_data()
{
    QTest::addColumn<QString>("kind");
    addDataRow("a folder", u"folder"_s);
    addDataRow("a link to itself", u"loop"_s);
    addDataRow("no read permission", u"write-only"_s);
}

void TestSettingsStateStorage::unreadableFileIsNoFirstStart()
{
    QFETCH(QString, kind);
    const QString path = settingsFile();
    // symlink and the folder's own checks need the parent directory, which nothing has made yet in
    // this case.
    QDir().mkpath(PlatformInfo::configDirectory());
    if (kind == "folder"_L1) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther));
    } else if (kind == "loop"_L1) {
        // The target is relative and names the link itself, so following it never arrives at a
        // file and opening fails.
        QCOMPARE(::symlink("Kestrane.conf", QFile::encodeName(path).constData()), 0);
    } else {
        if (runsAsRoot())
            QSKIP("root reads every file");
        writeFile(path, "[General]\nKestrane.State.v1=\"@ByteArray({})\"\n");
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }
    struct stat before;
    // lstat describes the entry itself. stat would follow the link to itself and fail.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

    SettingsStateStorage storage;
    // value gives nullopt here just as for a key that is absent, so readFailure is what tells the
    // two situations apart. Its text must name the path.
    QVERIFY(!storage.readFailure().isEmpty());
    QVERIFY(storage.readFailure().contains(path));
    QCOMPARE(storage.value(kDocumentKey), std::nullopt);
    QVERIFY(!storage.setValue(kDocumentKey, "{}"));
    // Asked twice, as the refusal must hold for later changes too and not be used up by the first.
    QVERIFY(!storage.setValue(kDocumentKey, "{}"));

    struct stat after;
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
    // A save that replaces the file would bring a new inode, even with equal content. The
    // unchanged mode also shows that the folder, planted with 0755, was not narrowed to the owner.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
}

void TestSettingsStateStorage::failedWriteLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    addDataRow("a folder named as the lock", u"lock folder"_s);
    addDataRow("a fresh lock of another host", u"foreign lock"_s);
    addDataRow("a read-only folder", u"read-only folder"_s);
}

void TestSettingsStateStorage::failedWriteLeavesTheFileAsItWas()
{
    QFETCH(QString, kind);
    const QString path = settingsFile();
    const QString lockPath = path + u".lock"_s;
    const QByteArray saved =
        "[General]\nKestrane.State.v1=\"@ByteArray({\\\"mediumGoal\\\":\\\"saved\\\"})\"\n";
    writeFile(path, saved);
    SettingsStateStorage storage;
    QCOMPARE(storage.value(kDocumentKey), QByteArray(R"({"mediumGoal":"saved"})"));

    // Clears all three obstacles whatever the row, as removing one that is not there does no harm.
    // The folder's permissions come first, because deleting the lock needs write access to the
    // folder.
    const auto undo = [&] {
        QFile::setPermissions(PlatformInfo::configDirectory(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(lockPath).removeRecursively();
        QFile::remove(lockPath);
    };
    if (kind == "lock folder"_L1) {
        QVERIFY(QDir().mkpath(lockPath));
    } else if (kind == "foreign lock"_L1) {
        // The lines are process ID, application and host, as QLockFile writes them. Whether a
        // process on another host still runs cannot be asked, so a lock this young has to be
        // respected.
        writeFile(lockPath, "4242\nkestrane\nanother-host.example\n");
    } else {
        if (runsAsRoot())
            QSKIP("root writes into every folder");
        // Reading and entering stay allowed, so the saved file can still be read, but neither a
        // lock nor a new file can be created next to it.
        QVERIFY(QFile::setPermissions(PlatformInfo::configDirectory(), QFile::ReadOwner | QFile::ExeOwner));
    }

    // Each change tries again and fails again, in bounded time, and the saved document stays as it was.
    QVERIFY(!storage.setValue(kDocumentKey, "{}"));
    QVERIFY(!storage.setValue(kDocumentKey, "{}"));
    QCOMPARE(contentOf(path), saved);
    // The storage must not answer with the "{}" it failed to write: what it reports has to match
    // the file.
    QCOMPARE(storage.value(kDocumentKey), QByteArray(R"({"mediumGoal":"saved"})"));

    // Once the obstacle is gone, the next change is written.
    undo();
    QVERIFY(storage.setValue(kDocumentKey, "{}"));
    QCOMPARE(SettingsStateStorage().value(kDocumentKey), QByteArray("{}"));
}

void TestSettingsStateStorage::modeIsSetAtStartOnARegularFileOnly()
{
    writeFile(settingsFile(), "[General]\nk=\"v\"\n");
    QVERIFY(QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther));
    {
        // Constructing the storage is enough to narrow 0644 to 0600; nothing is written in this
        // block.
        SettingsStateStorage storage;
        QVERIFY(isUserOnly(settingsFile()));
    }

    // A mode that is right already is not set again: that would change the file's time of change.
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(settingsFile()).constData(), &before), 0);
    // Longer than the tick by which the kernel may round file times, so that a needless change of
    // mode would show as a different time.
    QTest::qWait(20);
    const SettingsStateStorage storage;
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(settingsFile()).constData(), &after), 0);
    // Nanoseconds and seconds are both compared, as either could match by itself at two different
    // moments.
    QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    QCOMPARE(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
}

void TestSettingsStateStorage::staleLockOfAnotherHostIsTakenOver()
{
    // Older than QLockFile's stale time, and no process here to ask.
    const QString lockPath = settingsFile() + u".lock"_s;
    writeFile(lockPath, "4242\nkestrane\nanother-host.example\n");
    QFile lock(lockPath);
    // setFileTime works on an open file only. An hour is far beyond the 30 seconds after which
    // QLockFile by default takes a lock for stale.
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();
    SettingsStateStorage storage;
    QVERIFY(storage.setValue(u"k"_s, "w"));
    // The old lock is replaced for the write and then released, so no lock file may remain.
    QVERIFY(!QFile::exists(lockPath));
}

void TestSettingsStateStorage::valuesQSettingsWritesAreRead_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray pretty = QJsonDocument::fromJson(R"({"tasks":[{"title":"改行\nと\t"}],"a":"\"q\\"})")
                                  .toJson(QJsonDocument::Indented);
    addDataRow("an indented document", QVariant(pretty), pretty);
    QByteArray every;
    for (int i = 0; i < 256; ++i)
        every += static_cast<char>(i);
    addDataRow("every byte", QVariant(every), every);
    // Stored as a string, not as a byte array; the storage hands it out as UTF-8.
    addDataRow("text", QVariant(u"行\n\"テキスト\""_s), u"行\n\"テキスト\""_s.toUtf8());
}

void TestSettingsStateStorage::valuesQSettingsWritesAreRead()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    {
        QDir().mkpath(PlatformInfo::configDirectory());
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(kDocumentKey, value);
    }
    const SettingsStateStorage storage;
    QCOMPARE(storage.value(kDocumentKey), bytes);
    // An entry that QSettings wrote counts as the storage's own form, although another writer made
    // it. Were it classed as foreign, setAside would treat it like typed text.
    QCOMPARE(storage.valueForm(kDocumentKey), StateStorage::ValueForm::own);
}

void TestSettingsStateStorage::repeatedDocumentIsSetAsideWhole()
{
    // Two [General] sections hold the key, the first line ending in \r\n, with another entry in
    // between. A copy made from parsed values would lose the first document and the line ending.
    const QByteArray content =
        "[General]\nKestrane.State.v1=\"@ByteArray({\\\"mediumGoal\\\":\\\"first\\\"})\"\r\n"
        "Kestrane.DebugVerbose=true\n\n[General]\n"
        "Kestrane.State.v1=\"@ByteArray({\\\"mediumGoal\\\":\\\"second\\\"})\"\n";
    writeFile(settingsFile(), content);
    SettingsStateStorage storage;
    QCOMPARE(storage.valueForm(kDocumentKey), StateStorage::ValueForm::repeated);
    // Of the repeated entries the last one counts, so the first would disappear with the next
    // write.
    QCOMPARE(storage.value(kDocumentKey), QByteArray(R"({"mediumGoal":"second"})"));

    const QDateTime when(QDate(2024, 5, 10), QTime(9, 30, 5), Qt::UTC);
    // The bytes passed in play no part for a repeated entry: the copy is the whole settings file,
    // which is why it is named "repeated" and ends in .conf, not in .json.
    const QString copy = storage.setAside(kDocumentKey, "ignored", when);
    QCOMPARE(QFileInfo(copy).fileName(), u"Kestrane.State.v1.repeated-20240510T093005Z.conf"_s);
    QCOMPARE(contentOf(copy), content);
    QVERIFY(isUserOnly(copy));

    QVERIFY(storage.setValue(kDocumentKey, "{}"));
    QCOMPARE(storage.valueForm(kDocumentKey), StateStorage::ValueForm::own);
    // The write folds both entries into one and keeps the setting that stood between them.
    QCOMPARE(contentOf(settingsFile()).count("Kestrane.State.v1="), 1);
    QVERIFY(SettingsStateStorage().boolValue(u"Kestrane.DebugVerbose"_s, false));
}

void TestSettingsStateStorage::streamedWriteGivesTheSameFile()
{
    // The unit is 14 bytes, 700000 in all, and has a quote, a backslash and a 01 followed by the
    // hex digit 9, whose escaping depends on the byte before it. Pieces of 7919 bytes move the cut
    // by 9 within the unit each time, so it meets all 14 positions; the ninth cut falls between
    // the 01 and the 9.
    const QByteArray bytes = QByteArray("{\"t\":\"a\\\"b\x01"
                                        "9\"}")
                                 .repeated(50000);
    SettingsStateStorage storage;
    QVERIFY(storage.setValue(u"Kestrane.DebugVerbose"_s, "true"));
    QVERIFY(storage.setValue(kDocumentKey, bytes));
    // The file as setValue writes it is the yardstick: the streamed write below must give the same
    // bytes, other entry included.
    const QByteArray whole = contentOf(settingsFile());

    QVERIFY(storage.setValueFrom(kDocumentKey, [&](QIODevice &out) {
        // In uneven pieces, so that escapes meet the pieces' edges.
        for (qsizetype at = 0; at < bytes.size(); at += 7919)
            out.write(bytes.mid(at, 7919));
        return true;
    }));
    QCOMPARE(contentOf(settingsFile()), whole);
    QCOMPARE(storage.value(kDocumentKey), bytes);

    // A writer that fails leaves the file as it was.
    QVERIFY(!storage.setValueFrom(kDocumentKey, [](QIODevice &out) {
        // These bytes have already been handed over when the writer gives up, so they must not
        // have reached the settings file.
        out.write("partial");
        return false;
    }));
    QCOMPARE(contentOf(settingsFile()), whole);
    QCOMPARE(storage.value(kDocumentKey), bytes);
}

void TestSettingsStateStorage::leftoversOfInterruptedSavesAreRemoved()
{
    const QString directory = PlatformInfo::configDirectory();
    writeFile(settingsFile(), "[General]\nk=\"v\"\n");
    // The file's name, a dot and six letters or digits: only regular files of this shape are
    // removed.
    const QStringList leftovers{u"Kestrane.conf.Ab12Cd"_s, u"Kestrane.conf.zzzzzz"_s};
    // Near misses: five characters, seven, six with signs among them, another file's name, and a
    // copy set aside, which holds a user's document. The folder made further down fits the pattern
    // but is not a file.
    const QStringList others{u"Kestrane.conf.Ab12C"_s, u"Kestrane.conf.Ab12Cde"_s, u"Kestrane.conf.a-b_cd"_s,
                             u"Other.conf.Ab12Cd"_s, u"Kestrane.State.v1.unreadable-20240510T093005Z.json"_s};
    for (const QString &name : leftovers + others)
        writeFile(directory + u'/' + name, "x");
    QVERIFY(QDir().mkpath(directory + u"/Kestrane.conf.Folder"_s));

    // While another writer holds the lock, its copy may be the one being written.
    {
        QLockFile held(settingsFile() + u".lock"_s);
        // A timeout of 0 means no waiting. The lock is freed at the end of the block, and the next
        // call then finds both leftovers still there.
        QVERIFY(held.tryLock(0));
        QVERIFY(SettingsStateStorage().removeLeftovers().isEmpty());
    }
    QStringList removed = SettingsStateStorage().removeLeftovers();
    // The order of the returned paths is not part of the promise. Sorted, "Ab12Cd" comes before
    // "zzzzzz", as in the list above.
    removed.sort();
    QCOMPARE(removed, QStringList({directory + u'/' + leftovers[0], directory + u'/' + leftovers[1]}));
    for (const QString &name : others)
        QVERIFY2(QFileInfo::exists(directory + u'/' + name), qPrintable(name));
    QVERIFY(QFileInfo(directory + u"/Kestrane.conf.Folder"_s).isDir());
    QCOMPARE(SettingsStateStorage().value(u"k"_s), QByteArray("v"));
}

// Runs under a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSettingsStateStorage)
#include "TestSettingsStateStorage.moc"
