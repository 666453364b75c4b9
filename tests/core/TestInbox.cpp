/*
 * Follows an inbox note from a JSON file on disk to a task in the list. The first cases take the
 * stages alone: decoding one file, listing a folder, rereading it with a cache, and watching it
 * for changes. The later ones run a FocusStore, where a change in the folder leads to a reload of
 * the queue, a notification, and then approval or dismissal, which delete the file.
 * InboxWatcher::inboxDirectory() lies under the data home of the current TestEnvironment, so the
 * environment has to exist before the folder is asked for or a store is built.
 */
#include "CapturingLogSink.h"
#include "DataRows.h"
#include "FakeNotifier.h"
#include "FocusStore.h"
#include "InboxFile.h"
#include "InboxFolderReader.h"
#include "InboxQueue.h"
#include "InboxWatcher.h"
#include "SavedState.h"
#include "StoreFakes.h"
#include "StorePersistence.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row. Cases
// share no folder, since those that touch the disk build their own environment.
class TestInbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void decodeSkipsWhatIsNotARegularFile();
    void folderListsOnlyInboxFiles();
    void folderOrderIsOldestFirstAndStable();
    void folderReaderDecodesOnlyWhatChanged();
    void watcherReportsEachKindOfChange_data();
    void watcherReportsEachKindOfChange();
    void watcherFoldsABurstIntoOneChange();
    void watcherWithAFileInPlaceOfTheFolder();

    // From here on a complete FocusStore is driven, and the results are read from its queue, task
    // list, status text, notifier and log.
    void storeReadsWaitingFilesWithoutNotifying();
    void storeAnnouncesABurstOnce();
    void storeFollowsRewritesAndRemovals();
    void approveAllAddsNewestOnTop();
    void approveOneWhileComposingASubtask();
    void dismissAll();
    void bulkActionsSaveAndPublishOnce_data();
    void bulkActionsSaveAndPublishOnce();
    void approveAllKeepsTheNewestUndoSteps();
    void storeWithoutInbox();
};

namespace {

// Older than the receivedAt stamps used in the fixtures, so an undated note sorts before the dated
// ones. It is in UTC, so the expected values do not depend on the machine's time zone.
const QDateTime kModified(QDate(2023, 3, 4), QTime(5, 6, 7), Qt::UTC);

// Creates the folder if needed, replaces the contents and returns the full path. Every file gets
// the same modification time, so a rewrite cannot be told by that time.
QString writeFile(const QString &folder, const QString &name, const QByteArray &contents)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fixture");
    file.write(contents);
    file.close();
    // The first close flushes the data. The time is set through a second open, which does not
    // truncate, because a later write would move it again.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(kModified, QFileDevice::FileModificationTime);
    return path;
}

// The members are pasted in behind the text, so they have to start with a comma or be empty:
// ,"url":"" gives {"text":"Reply to Sato","url":""}.
QByteArray payload(const QByteArray &members)
{
    return "{\"text\":\"Reply to Sato\"" + members + "}";
}

} // namespace

void TestInbox::decode_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("url");
    // ISO form in UTC, or empty for the file's modification time.
    QTest::addColumn<QString>("receivedAt");

    // The receivedAt argument comes first because most rows vary it, and it is put back into
    // column order below. Left empty, it means that the file's modification time is expected.
    const auto decoded = [](const char *name, const QByteArray &contents, const QString &receivedAt = {},
                            const QString &source = {}, const QString &url = {},
                            const QString &text = u"Reply to Sato"_s) {
        addDataRow(name, contents, true, text, source, url, receivedAt);
    };
    const auto at = [](const char *stamp) {
        return payload(R"(,"receivedAt":")" + QByteArray(stamp) + "\"");
    };

    decoded("only text", payload(""));
    // The source is trimmed and put in lower case, and 10:20:30.125 at +09:00 becomes 01:20:30.125
    // in UTC.
    decoded(
        "every member",
        payload(
            R"(,"source":" Slack ","url":"https://x.test/m?id=1","receivedAt":"2024-05-01T10:20:30.125+09:00")"),
        u"2024-05-01T01:20:30.125Z"_s, u"slack"_s, u"https://x.test/m?id=1"_s);
    decoded("text trimmed, ideographic space too", "{\"text\":\" \\n\\t\u3000請求書を送る\\n\"}", {}, {}, {},
            u"請求書を送る"_s);
    // An explicit null for an optional member counts as a missing one. For text, which is
    // required, null rejects the file (see the skipped rows).
    decoded("nulls are absent", payload(R"(,"source":null,"url":null,"receivedAt":null)"));
    decoded("unknown members ignored", payload(R"(,"priority":3,"tags":["a"])"));
    decoded("no fraction, Z", at("2024-05-01T10:20:30Z"), u"2024-05-01T10:20:30.000Z"_s);
    // A negative offset is added to reach UTC: 10:20:30 plus 5:30 is 15:50:30.
    decoded("negative offset", at("2024-05-01T10:20:30-05:30"), u"2024-05-01T15:50:30.000Z"_s);
    // The fraction is cut and not rounded: .123987 becomes .123, where rounding would give .124.
    decoded("long fraction cut to ms", at("2024-05-01T10:20:30.123987Z"), u"2024-05-01T10:20:30.123Z"_s);
    // Each of these parses with Qt's ISO reader, but is not the internet form: the modification time wins.
    for (const char *loose : {"2024-05-01", "2024-05-01T10:20:30", "2024-05-01T10:20", "2024-05-01 10:20:30Z",
                              "2024-05-01T10:20:30+0900", "20240501T102030Z", "2024-02-30T10:20:30Z",
                              "2024-05-01T24:00:00Z", "yesterday"})
        decoded(loose, at(loose));
    // A string that is no usable URL costs the item its url and nothing more. A url of the wrong
    // JSON type, as in the object row below, rejects the whole file.
    decoded("url that does not parse", payload(R"(,"url":"http://exa mple.com/")"));
    decoded("empty url", payload(R"(,"url":"")"));

    // The text columns stay empty here, since decode() returns before it fetches them.
    const auto skipped = [](const char *name, const QByteArray &contents) {
        addDataRow(name, contents, false, QString(), QString(), QString(), QString());
    };
    skipped("blank text", R"({"text":"  \n\t "})");
    skipped("text a number", R"({"text":42})");
    skipped("text missing", R"({"source":"mail"})");
    skipped("text null", R"({"text":null})");
    skipped("source a number", payload(R"(,"source":1)"));
    skipped("url an object", payload(R"(,"url":{})"));
    // A number is rejected outright, whereas a string in a loose date form falls back to the
    // modification time.
    skipped("receivedAt a number", payload(R"(,"receivedAt":1714557630)"));
    skipped("an array", R"([{"text":"a"}])");
    skipped("a string", R"("text")");
    skipped("not JSON", "text: hello");
    skipped("trailing garbage", payload("") + "}");
    skipped("empty file", "");
    // The padding alone is as long as the limit, so the JSON around it takes the file over. The
    // contents are otherwise valid, which leaves the size as the reason for the rejection.
    skipped("over 1 MiB", payload(R"(,"pad":")" + QByteArray(InboxFile::kMaxFileSize, 'x') + "\""));
}

void TestInbox::decode()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, decodes);
    const TestEnvironment environment;
    const QString path = writeFile(environment.root(), u"note.json"_s, contents);

    const std::optional<InboxItem> item = InboxFile::decode(QUrl::fromLocalFile(path));
    QCOMPARE(item.has_value(), decodes);
    // Decoding leaves the file in place, also when it is rejected.
    QVERIFY(QFile::exists(path));
    if (!decodes)
        return;
    // The overload that takes bytes gets the modification time as an argument. With the time that
    // writeFile() has set, it must give the same item as the one that reads the file.
    QCOMPARE(InboxFile::decode(contents, QUrl::fromLocalFile(path), kModified), item);
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(QString, url);
    QFETCH(QString, receivedAt);
    QCOMPARE(item->id, u"note.json"_s);
    QCOMPARE(item->fileURL, QUrl::fromLocalFile(path));
    QCOMPARE(item->text, text);
    QCOMPARE(item->source, source);
    QCOMPARE(item->url.value_or(QUrl()).toString(), url);
    // Compared apart from the text above, because an absent url and a present but empty one would
    // both read as an empty string there.
    QCOMPARE(item->url.has_value(), !url.isEmpty());
    const QDateTime expected =
        receivedAt.isEmpty() ? kModified : QDateTime::fromString(receivedAt, Qt::ISODateWithMs);
    QCOMPARE(item->receivedAt, expected);
}

// The names end in .json throughout, so the suffix cannot be the reason for a rejection. The last
// URL is not a local file at all.
void TestInbox::decodeSkipsWhatIsNotARegularFile()
{
    const TestEnvironment environment;
    // A fifo would block a plain read forever when nobody writes to it.
    const QString fifo = environment.root() + u"/pipe.json"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!InboxFile::decode(QUrl::fromLocalFile(fifo)));
    QDir().mkpath(environment.root() + u"/folder.json"_s);
    QVERIFY(!InboxFile::decode(QUrl::fromLocalFile(environment.root() + u"/folder.json"_s)));
    QVERIFY(!InboxFile::decode(QUrl::fromLocalFile(environment.root() + u"/missing.json"_s)));
    QVERIFY(!InboxFile::decode(QUrl(u"https://example.com/a.json"_s)));
}

void TestInbox::folderListsOnlyInboxFiles()
{
    const TestEnvironment environment;
    const QString folder = environment.root() + u"/inbox"_s;
    // The same valid contents go into the files below, so that the name alone decides which of
    // them are listed. The suffix is matched without regard to case, and a leading dot hides a
    // file.
    const QByteArray valid = payload("");
    for (const QString &name : {u"upper.JSON"_s, u"lower.json"_s, u".hidden.json"_s, u"notes.json.txt"_s,
                                u"json"_s, u"plain.txt"_s})
        writeFile(folder, name, valid);
    writeFile(folder, u"broken.json"_s, "{");
    // A folder with a matching name is neither listed as an item nor searched for the valid file
    // inside it.
    QDir(folder).mkpath(u"sub.json"_s);
    writeFile(folder + u"/sub.json"_s, u"inner.json"_s, valid);

    QStringList ids;
    for (const InboxItem &item : InboxFile::readFolder(folder))
        ids.append(item.id);
    // Neither file has a receivedAt, so both carry the same modification time and the tie is
    // settled by name.
    QCOMPARE(ids, (QStringList{u"lower.json"_s, u"upper.JSON"_s}));
    QVERIFY(QFile::exists(folder + u"/broken.json"_s));
    QVERIFY(InboxFile::readFolder(environment.root() + u"/missing"_s).isEmpty());
}

void TestInbox::folderOrderIsOldestFirstAndStable()
{
    const TestEnvironment environment;
    const QString folder = environment.root() + u"/inbox"_s;
    const auto at = [](const char *stamp) {
        return payload(R"(,"receivedAt":")" + QByteArray(stamp) + "\"");
    };
    writeFile(folder, u"a-late.json"_s, at("2024-05-01T12:00:00Z"));
    writeFile(folder, u"b-tie.json"_s, at("2024-05-01T10:00:00Z"));
    // 19:00 at +09:00 is 10:00 in UTC, the same instant as b-tie.json, so the order of these two
    // comes from their names. Sorting the stamps as text would put this file last.
    writeFile(folder, u"c-tie.json"_s, at("2024-05-01T19:00:00+09:00"));
    writeFile(folder, u"d-early.json"_s, at("2024-05-01T09:00:00.5Z"));
    // No receivedAt: its modification time (2023) makes it the oldest.
    writeFile(folder, u"e-undated.json"_s, payload(""));

    QStringList ids;
    for (const InboxItem &item : InboxFile::readFolder(folder))
        ids.append(item.id);
    QCOMPARE(ids, (QStringList{u"e-undated.json"_s, u"d-early.json"_s, u"b-tie.json"_s, u"c-tie.json"_s,
                               u"a-late.json"_s}));
}

void TestInbox::folderReaderDecodesOnlyWhatChanged()
{
    const TestEnvironment environment;
    const QString folder = environment.root() + u"/inbox"_s;
    writeFile(folder, u"a.json"_s, payload(R"(,"receivedAt":"2024-05-01T10:00:00Z")"));
    writeFile(folder, u"b.json"_s, payload(R"(,"receivedAt":"2024-05-01T11:00:00Z")"));
    writeFile(folder, u"broken.json"_s, "{");
    // The reader keeps what it decoded between calls, so the same object has to be used for all
    // the reads below.
    InboxFolderReader reader(folder);
    // Each call reads the folder anew, so lastDecodedCount() refers to the texts() call just
    // before it.
    const auto texts = [&reader] {
        QStringList read;
        for (const InboxItem &item : reader.read())
            read.append(item.id + u'=' + item.text);
        return read;
    };

    QCOMPARE(texts(), (QStringList{u"a.json=Reply to Sato"_s, u"b.json=Reply to Sato"_s}));
    // The broken file counts as decoded although it gives no item: a, b and broken make 3.
    QCOMPARE(reader.lastDecodedCount(), 3);
    QCOMPARE(texts(), (QStringList{u"a.json=Reply to Sato"_s, u"b.json=Reply to Sato"_s}));
    // The failure is remembered as well, so an unchanged broken file is not tried again.
    QCOMPARE(reader.lastDecodedCount(), 0);

    // The same size and the same modification time: the status change still tells the rewrite.
    writeFile(folder, u"b.json"_s, R"({"text":"Reply to Kato","receivedAt":"2024-05-01T11:00:00Z"})");
    writeFile(folder, u"c.json"_s, payload(R"(,"receivedAt":"2024-05-01T12:00:00Z")"));
    QVERIFY(QFile::remove(folder + u"/a.json"_s));
    QCOMPARE(texts(), (QStringList{u"b.json=Reply to Kato"_s, u"c.json=Reply to Sato"_s}));
    // The rewritten b and the new c make 2. The removed a and the unchanged broken file add
    // nothing.
    QCOMPARE(reader.lastDecodedCount(), 2);

    // A file that comes back under a known name is read again.
    writeFile(folder, u"a.json"_s, payload(R"(,"receivedAt":"2024-05-01T09:00:00Z")"));
    // The new stamp of 09:00 puts a.json ahead of b.json at 11:00. Its old entry must have been
    // dropped on removal.
    QCOMPARE(texts().first(), u"a.json=Reply to Sato"_s);
    QCOMPARE(reader.lastDecodedCount(), 1);
}

void TestInbox::watcherReportsEachKindOfChange_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"add", "remove", "rename", "rewrite", "move folder away", "remove folder"})
        addDataRow(change, QString::fromLatin1(change));
}

void TestInbox::watcherReportsEachKindOfChange()
{
    QFETCH(QString, change);
    const TestEnvironment environment;
    const QString folder = InboxWatcher::inboxDirectory();
    QCOMPARE(folder, environment.dataHome() + u"/Kestrane/inbox"_s);
    // The folder must be missing at first, so that its presence after start() proves that start()
    // creates it.
    QVERIFY(!QFileInfo::exists(folder));

    InboxWatcher watcher;
    int changes = 0;
    watcher.setOnChange([&changes] { ++changes; });
    QVERIFY(watcher.start());
    QVERIFY(QFileInfo(folder).isDir());
    if (change != u"add")
        writeFile(folder, u"one.json"_s, payload(""));
    QCoreApplication::processEvents();
    // Lets the report of the setup file arrive before the counter is reset. Otherwise that report
    // could pass for the change under test. In the "add" row there is no setup file, and the count
    // is still 0.
    QTRY_COMPARE(changes, change == u"add" ? 0 : 1);
    changes = 0;

    const QString file = folder + u"/one.json"_s;
    if (change == u"add")
        writeFile(folder, u"one.json"_s, payload(""));
    else if (change == u"remove")
        QVERIFY(QFile::remove(file));
    else if (change == u"rename")
        QVERIFY(QFile::rename(file, folder + u"/two.json"_s));
    else if (change == u"rewrite")
        writeFile(folder, u"one.json"_s, "{\"text\":\"changed\"}");
    else if (change == u"move folder away")
        QVERIFY(QDir().rename(folder, folder + u"-old"_s));
    else
        QVERIFY(QDir(folder).removeRecursively());
    // One change gives one report, even where it touches several names, as a rename does, or takes
    // the folder itself away.
    QTRY_COMPARE(changes, 1);
}

void TestInbox::watcherFoldsABurstIntoOneChange()
{
    const TestEnvironment environment;
    InboxWatcher watcher;
    int changes = 0;
    watcher.setOnChange([&changes] { ++changes; });
    QVERIFY(watcher.start());
    // The loop does not return to the event loop, so the watcher's reports cannot run between two
    // writes.
    for (int i = 0; i < 20; ++i)
        writeFile(watcher.directory(), QString::number(i) + u".json"_s, payload(""));
    QTRY_COMPARE(changes, 1);
    // Every event of the burst was read before the debounce ran out, so nothing else follows.
    QTest::qWait(2 * InboxWatcher::kDebounceMilliseconds);
    QCOMPARE(changes, 1);
}

void TestInbox::watcherWithAFileInPlaceOfTheFolder()
{
    const TestEnvironment environment;
    const CapturingLogSink sink;
    const QString folder = InboxWatcher::inboxDirectory();
    // Just the parent is created as a folder. The name of the inbox itself is then taken by a
    // regular file.
    QDir().mkpath(environment.dataHome() + u"/Kestrane"_s);
    writeFile(environment.dataHome() + u"/Kestrane"_s, u"inbox"_s, "not a folder");

    InboxWatcher watcher;
    QVERIFY(!watcher.start());
    QVERIFY(!watcher.isWatching());
    // The failure is logged as a single error line, and the file in the way is left as it was.
    QCOMPARE(sink.lines.size(), 1);
    QCOMPARE(sink.lines.first().level, LogSink::Level::error);
    QCOMPARE(sink.messages(u"store"_s), QStringList{u"inbox watcher: cannot open "_s + folder});
    QVERIFY(QFileInfo(folder).isFile());
}

namespace {

// The text is inserted without escaping, so it must not contain quotes, backslashes or control
// characters.
QByteArray candidate(const char *text, const char *receivedAt)
{
    return "{\"text\":\"" + QByteArray(text) + "\",\"receivedAt\":\"" + QByteArray(receivedAt) + "\"}";
}

// A store that watches an empty inbox in an environment of its own and does not persist its state.
struct InboxStoreFixture
{
    InboxStoreFixture()
    {
        // Just the notifier is the fixture's own, so that a case can count its posts. The other
        // services come from the shared fakes.
        FocusStoreServices services;
        services.notifier = &notifier;
        store = std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                             FocusStoreOptions{.persistent = false, .watchInbox = true});
    }
    QString folder() const { return InboxWatcher::inboxDirectory(); }
    QStringList titles() const { return TaskFixture::titles(store->taskList().tasks()); }

    // The order of these members matters: the environment must exist before the store looks up the
    // folder, and the store, declared last, is destroyed first, while the notifier it points to is
    // still alive.
    TestEnvironment environment;
    CapturingLogSink log;
    FakeNotifier notifier;
    std::unique_ptr<FocusStore> store;
};

} // namespace

void TestInbox::storeReadsWaitingFilesWithoutNotifying()
{
    const TestEnvironment environment;
    const QString folder = InboxWatcher::inboxDirectory();
    // The files are written before the store is built, so they are found by its first read and not
    // by a change report. The blank text in c.json leaves two items of three files.
    writeFile(folder, u"b.json"_s, candidate("newer", "2024-05-01T11:00:00Z"));
    writeFile(folder, u"a.json"_s, candidate("older", "2024-05-01T10:00:00Z"));
    writeFile(folder, u"c.json"_s, R"({"text":"   "})");
    FakeNotifier notifier;
    const CapturingLogSink log;
    FocusStoreServices services;
    services.notifier = &notifier;
    const FocusStore store(StoreFakes::shared().complete(services),
                           {.persistent = false, .watchInbox = true});

    QCOMPARE(store.inbox().inboxItems().size(), 2);
    QCOMPARE(store.inbox().inboxItems().at(0).text, u"older"_s);
    QVERIFY(notifier.posts.isEmpty());
    // Both items count as new in the log although no notification is posted for them.
    QVERIFY(log.messages(u"store"_s).contains(u"inbox reloaded items=2 new=2"_s));
    // Nothing more is announced for them once the watcher settles.
    QTest::qWait(2 * InboxWatcher::kDebounceMilliseconds);
    QVERIFY(notifier.posts.isEmpty());
}

void TestInbox::storeAnnouncesABurstOnce()
{
    InboxStoreFixture fixture;
    QSignalSpy published(&fixture.store->inbox(), &InboxQueue::inboxItemsChanged);
    // 11:00 at +09:00 is 02:00 in UTC and so later than 01:00. Comparing the clock times without
    // the offset would swap the two notes.
    writeFile(fixture.folder(), u"first.json"_s, candidate("newer", "2024-05-01T11:00:00+09:00"));
    writeFile(fixture.folder(), u"second.json"_s, candidate("older", "2024-05-01T01:00:00Z"));

    QTRY_COMPARE(fixture.notifier.posts.size(), 1);
    QTest::qWait(2 * InboxWatcher::kDebounceMilliseconds);
    QCOMPARE(fixture.notifier.posts, (QList<FakeNotifier::Post>{{u"📥 TODO候補が2件届きました"_s, u"older"_s,
                                                                 u"kestrane.inbox.arrival"_s}}));
    QCOMPARE(published.size(), 1);
    // The filter leaves a single line, so the first read of the empty folder logged no reload
    // either.
    QCOMPARE(QStringList(fixture.log.messages(u"store"_s)).filter(u"inbox reloaded"_s),
             QStringList{u"inbox reloaded items=2 new=2"_s});
}

void TestInbox::storeFollowsRewritesAndRemovals()
{
    InboxStoreFixture fixture;
    writeFile(fixture.folder(), u"note.json"_s, candidate("draft", "2024-05-01T10:00:00Z"));
    QTRY_COMPARE(fixture.store->inbox().inboxItems().size(), 1);
    QCOMPARE(fixture.notifier.posts.size(), 1);

    // The file name is the item's id, so a rewrite under the same name replaces the text of a
    // known item and is not announced again.
    writeFile(fixture.folder(), u"note.json"_s, candidate("final", "2024-05-01T10:00:00Z"));
    QTRY_COMPARE(fixture.store->inbox().inboxItems().at(0).text, u"final"_s);
    QCOMPARE(fixture.notifier.posts.size(), 1);

    QVERIFY(QFile::remove(fixture.folder() + u"/note.json"_s));
    QTRY_VERIFY(fixture.store->inbox().inboxItems().isEmpty());
    QCOMPARE(fixture.notifier.posts.size(), 1);

    // A file that comes back counts as new again.
    writeFile(fixture.folder(), u"note.json"_s, candidate("final", "2024-05-01T10:00:00Z"));
    QTRY_COMPARE(fixture.notifier.posts.size(), 2);
    QCOMPARE(fixture.notifier.posts.last().title, u"📥 TODO候補が1件届きました"_s);
}

void TestInbox::approveAllAddsNewestOnTop()
{
    InboxStoreFixture fixture;
    // With an empty inbox nothing is approved, and the status text stays empty.
    fixture.store->approveAllInboxItems();
    QCOMPARE(fixture.store->sortStatus(), QString());

    // The names do not follow the age: x is the middle one, y the oldest and z the newest.
    writeFile(fixture.folder(), u"x.json"_s, candidate("二番目", "2024-05-01T10:00:00Z"));
    writeFile(fixture.folder(), u"y.json"_s, candidate("一番古い", "2024-05-01T09:00:00Z"));
    writeFile(fixture.folder(), u"z.json"_s, candidate("一番新しい", "2024-05-01T11:00:00Z"));
    // Reads the folder at once, without waiting for the watcher's debounce.
    fixture.store->inbox().reloadInbox(false);
    QCOMPARE(fixture.store->inbox().inboxItems().size(), 3);

    fixture.store->approveAllInboxItems();
    // The items are added from the oldest to the newest, each on top of the list, so the newest
    // ends up first.
    QCOMPARE(fixture.titles(), (QStringList{u"一番新しい"_s, u"二番目"_s, u"一番古い"_s}));
    QCOMPARE(fixture.store->sortStatus(), u"Inboxの3件をTODOに追加しました"_s);
    QVERIFY(fixture.store->inbox().inboxItems().isEmpty());
    QVERIFY(QDir(fixture.folder()).isEmpty());
    // The store's own deletions are found by the watcher and announce nothing.
    QTest::qWait(2 * InboxWatcher::kDebounceMilliseconds);
    QVERIFY(fixture.notifier.posts.isEmpty());

    // Each item is an undo step of its own; undoing does not bring a file back.
    fixture.store->taskList().undo();
    QCOMPARE(fixture.titles(), (QStringList{u"二番目"_s, u"一番古い"_s}));
    QVERIFY(QDir(fixture.folder()).isEmpty());
}

void TestInbox::approveOneWhileComposingASubtask()
{
    InboxStoreFixture fixture;
    fixture.store->addTask(u"親"_s);
    const TaskItem parent = fixture.store->taskList().tasks().first();
    // Opens the composer under the parent task. An approval in this state must still add a
    // top-level task, and it closes the composer.
    fixture.store->beginAddSubtask(parent.id);
    writeFile(fixture.folder(), u"a.json"_s, candidate("候補", "2024-05-01T10:00:00Z"));
    writeFile(fixture.folder(), u"b.json"_s, candidate("残る", "2024-05-01T11:00:00Z"));
    fixture.store->inbox().reloadInbox(false);

    fixture.store->approveInboxItem(fixture.store->inbox().inboxItems().first(), true);
    QCOMPARE(fixture.titles(), (QStringList{u"候補"_s, u"親"_s}));
    QVERIFY(fixture.store->taskList().tasks().first().isTopLevel());
    QCOMPARE(fixture.store->taskList().activeTask()->title, u"候補"_s);
    QCOMPARE(fixture.store->subtaskComposerParentID(), std::nullopt);
    QCOMPARE(fixture.store->sortStatus(), u"InboxからTODOに追加しました"_s);
    QCOMPARE(fixture.store->inbox().inboxItems().size(), 1);
    QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files), QStringList{u"b.json"_s});
}

void TestInbox::dismissAll()
{
    InboxStoreFixture fixture;
    fixture.store->inbox().dismissAllInboxItems();
    QCOMPARE(fixture.store->sortStatus(), QString());
    writeFile(fixture.folder(), u"a.json"_s, candidate("一", "2024-05-01T10:00:00Z"));
    writeFile(fixture.folder(), u"b.json"_s, candidate("二", "2024-05-01T11:00:00Z"));
    // Valid JSON, but not an object, so it is no item and dismissing does not touch it.
    writeFile(fixture.folder(), u"bad.json"_s, "[]");
    fixture.store->inbox().reloadInbox(false);

    fixture.store->inbox().dismissInboxItem(fixture.store->inbox().inboxItems().first());
    QCOMPARE(fixture.store->inbox().inboxItems().size(), 1);
    // Dismissing a single item sets no status text. The bulk action below does, and it counts the
    // one item that is left.
    QCOMPARE(fixture.store->sortStatus(), QString());
    fixture.store->inbox().dismissAllInboxItems();
    QCOMPARE(fixture.store->sortStatus(), u"Inboxの1件を削除しました"_s);
    QVERIFY(fixture.store->taskList().tasks().isEmpty());
    // A dismissal changes no task, so it leaves no undo step.
    QVERIFY(!fixture.store->taskList().canUndo());
    // Only the unreadable file is left behind.
    QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files), QStringList{u"bad.json"_s});
}

void TestInbox::bulkActionsSaveAndPublishOnce_data()
{
    QTest::addColumn<bool>("approve");

    addDataRow("add all", true);
    addDataRow("delete all", false);
}

void TestInbox::bulkActionsSaveAndPublishOnce()
{
    QFETCH(bool, approve);
    const TestEnvironment environment;
    // Fakes of its own and not the shared ones, because this case counts the writes and the
    // requests made through them.
    StoreFakes fakes;
    FocusStore store(fakes.services(), {.persistent = true, .watchInbox = true});
    store.settings().setAutoSortAfterAdding(true);
    const QString folder = InboxWatcher::inboxDirectory();
    for (int i = 0; i < 5; ++i) {
        // The index becomes the last digit of the minute, so 10:00 to 10:04 make item 4 the
        // newest. This form holds up to index 9.
        const QByteArray receivedAt = "2024-05-01T10:0" + QByteArray::number(i) + ":00Z";
        writeFile(folder, QString::number(i) + u".json"_s,
                  candidate(QByteArray::number(i).constData(), receivedAt.constData()));
    }
    store.inbox().reloadInbox(false);
    QCOMPARE(store.inbox().inboxItems().size(), 5);
    // The list, the write count and the two spies are taken after the reload, so the setup does
    // not count towards the results.
    const TaskList before = store.taskList().tasks();
    const int writes = fakes.storage.writeCount;
    QSignalSpy inboxPublished(&store.inbox(), &InboxQueue::inboxItemsChanged);
    QSignalSpy tasksPublished(&store.taskList(), &TaskListState::tasksChanged);

    if (approve)
        store.approveAllInboxItems();
    else
        store.inbox().dismissAllInboxItems();

    QCOMPARE(inboxPublished.size(), 1);
    QVERIFY(store.inbox().inboxItems().isEmpty());
    QVERIFY(QDir(folder).isEmpty());
    QCOMPARE(tasksPublished.size(), approve ? 1 : 0);
    QCOMPARE(fakes.storage.writeCount, writes + (approve ? 1 : 0));
    // The automatic sort runs once, for the whole batch.
    QTest::qWait(0);
    QCOMPARE(fakes.ai.openCount(FakeAITaskClient::Kind::priority), approve ? 1 : 0);
    if (!approve)
        return;
    QCOMPARE(store.taskList().tasks().first().title, u"4"_s);
    // The one write must already hold the complete batch, so the stored state is decoded and
    // compared with the list in memory.
    QCOMPARE(SavedState::decode(fakes.storage.values.value(QString(StorePersistence::storageKey)))->tasks,
             store.taskList().tasks());
    // Every item is an undo step of its own.
    for (int step = 0; step < 5; ++step)
        store.taskList().undo();
    QCOMPARE(store.taskList().tasks(), before);
    QVERIFY(!store.taskList().canUndo());
}

// More items than the undo history holds: the newest steps are kept, each the list before its item.
void TestInbox::approveAllKeepsTheNewestUndoSteps()
{
    InboxStoreFixture fixture;
    // Two tasks are added and one is undone, which leaves a redo step that the approval below has
    // to clear.
    fixture.store->addTask(u"既存"_s);
    fixture.store->addTask(u"取り消す"_s);
    fixture.store->taskList().undo();
    QVERIFY(fixture.store->taskList().canRedo());
    InboxItemList items;
    for (int i = 0; i < 60; ++i)
        items.append(InboxItem{QString::number(i) + u".json"_s,
                               QUrl::fromLocalFile(fixture.folder() + u'/' + QString::number(i) + u".json"_s),
                               u"候補 "_s + QString::number(i), QString(), std::nullopt, kModified});
    // The list is set directly, and the files it names do not exist, so approval must cope with a
    // missing file. Its order stands for the age, since the items share one time.
    fixture.store->inbox().setInboxItems(items);

    fixture.store->approveAllInboxItems();
    QCOMPARE(fixture.titles().size(), 61);
    QCOMPARE(fixture.titles().first(), u"候補 59"_s);
    QCOMPARE(fixture.titles().last(), u"既存"_s);
    QVERIFY(!fixture.store->taskList().canRedo());

    int undone = 0;
    while (fixture.store->taskList().canUndo()) {
        fixture.store->taskList().undo();
        ++undone;
        // After the first undo 60 titles remain and item 58 is on top; after the tenth there are
        // 51 with item 49 on top.
        QCOMPARE(fixture.titles().size(), 61 - undone);
        QCOMPARE(fixture.titles().first(),
                 undone == 60 ? u"既存"_s : u"候補 "_s + QString::number(59 - undone));
    }
    // The history holds 50 steps, so the steps for items 0 to 9 are gone. These ten tasks and the
    // one from before stay in the list.
    QCOMPARE(undone, 50);
    QCOMPARE(fixture.store->taskList().activeTask()->title, u"既存"_s);
}

void TestInbox::storeWithoutInbox()
{
    const TestEnvironment environment;
    FakeNotifier notifier;
    FocusStoreServices services;
    services.notifier = &notifier;
    {
        // The demonstration mode neither creates, watches nor reads the folder.
        const FocusStore store(StoreFakes::shared().complete(services),
                               {.persistent = false, .watchInbox = false});
        QVERIFY(!QFileInfo::exists(InboxWatcher::inboxDirectory()));
    }
    // Also creates the folder, which the store above left missing. The next store must ignore the
    // waiting file, both at its start and after the debounce time.
    writeFile(InboxWatcher::inboxDirectory(), u"a.json"_s, candidate("一", "2024-05-01T10:00:00Z"));
    const FocusStore store(StoreFakes::shared().complete(services),
                           {.persistent = false, .watchInbox = false});
    QTest::qWait(2 * InboxWatcher::kDebounceMilliseconds);
    QVERIFY(store.inbox().inboxItems().isEmpty());

    // A regular file in the folder's place: the store runs on without an inbox.
    QVERIFY(QDir(InboxWatcher::inboxDirectory()).removeRecursively());
    writeFile(environment.dataHome() + u"/Kestrane"_s, u"inbox"_s, "x");
    const CapturingLogSink log;
    const FocusStore blocked(StoreFakes::shared().complete(services),
                             {.persistent = false, .watchInbox = true});
    QVERIFY(blocked.inbox().inboxItems().isEmpty());
    QVERIFY(
        log.messages(u"store"_s).contains(u"inbox watcher: cannot open "_s + InboxWatcher::inboxDirectory()));
}

// Gives the cases a QCoreApplication without a GUI. The waits need its event loop, and so do the
// watcher's delayed reports.
QTEST_GUILESS_MAIN(TestInbox)
#include "TestInbox.moc"
