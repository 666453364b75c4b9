#include "DataRows.h"
#include "FakeSecureStore.h"
#include "FocusStore.h"
#include "PlatformInfo.h"
#include "SettingsStateStorage.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <filesystem>

using namespace Qt::StringLiterals;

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

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

namespace {

// The file's mode as the system has it: only the owner may read and write.
bool isUserOnly(const QString &path)
{
    namespace fs = std::filesystem;
    return fs::status(path.toStdString()).permissions() == (fs::perms::owner_read | fs::perms::owner_write);
}

QString settingsFile()
{
    return PlatformInfo::configDirectory() + u"/Kestrane.conf"_s;
}

} // namespace

void TestSettingsStateStorage::init()
{
    m_environment = std::make_unique<TestEnvironment>();
}

void TestSettingsStateStorage::bytesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");

    addDataRow("JSON with Japanese text", QByteArray(R"({"tasks":[{"title":"今週の軸 🍅"}]})"));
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

    QVERIFY(!QFileInfo::exists(settingsFile()));
    store.settings().setMediumGoal(u"first change"_s);
    QVERIFY(QFileInfo::exists(settingsFile()));
    QVERIFY(isUserOnly(settingsFile()));

    FocusStore reloaded(services, {.persistent = true, .watchInbox = false});
    QCOMPARE(reloaded.settings().mediumGoal(), u"first change"_s);
}

QTEST_GUILESS_MAIN(TestSettingsStateStorage)
#include "TestSettingsStateStorage.moc"
