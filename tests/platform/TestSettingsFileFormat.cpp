/*
 * Checks that the QSettings format from SettingsFileFormat::format() and Qt's own IniFormat can
 * read each other's files. Rows of QVariant values pass through throughFile, which writes with one
 * format and parses a copy with another. Two more tests pin the exact bytes written and the
 * reading of a file edited by hand. One TestEnvironment serves the whole class, so file names must
 * not repeat between rows.
 */
#include "DataRows.h"
#include "SettingsFileFormat.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsFileFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackTheSame_data();
    void readsBackTheSame();
    void writesPlainIni();
    void readsHandEditedFiles();

private:
    TestEnvironment m_environment;
    // Goes up with each throughFile call. A repeated number would make QFile::copy fail, as it
    // never overwrites an existing target.
    int m_files = 0;
};

namespace {

QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// Writes one value with `writer` and reads it from a fresh copy of the file with `reader`, so that no
// settings cache stands in for the parse.
QVariant throughFile(const QString &directory, int index, QSettings::Format writer, QSettings::Format reader,
                     const QVariant &value)
{
    const QString written = directory + u"/written"_s + QString::number(index) + u".conf"_s;
    const QString copy = directory + u"/copy"_s + QString::number(index) + u".conf"_s;
    {
        // The value is stored both inside a group and at the top level, so a named section and
        // [General] are both written and parsed.
        QSettings settings(written, writer);
        settings.setValue(u"group/Kestrane.State.v1"_s, value);
        settings.setValue(u"Kestrane.State.v1"_s, value);
        settings.sync();
    }
    // A failure comes back as text in place of the value, so the caller's QCOMPARE shows it as a
    // mismatch.
    if (!QFile::copy(written, copy))
        return u"copy failed"_s;
    QSettings settings(copy, reader);
    if (settings.value(u"group/Kestrane.State.v1"_s) != settings.value(u"Kestrane.State.v1"_s))
        return u"group differs"_s;
    return settings.value(u"Kestrane.State.v1"_s);
}

} // namespace

void TestSettingsFileFormat::readsBackTheSame_data()
{
    QTest::addColumn<QVariant>("value");

    addDataRow("document with Japanese", QVariant(QByteArray(R"({"title":"今週の軸 🍅","n":[1,2]; x=y})")));
    addDataRow("every byte", QVariant(everyByte()));
    // The literal is split because "\x01af" would be read as one hex escape. The bytes are 01,
    // 'a', 'f', E3, '0': an escaped byte followed by characters that are themselves hex digits.
    addDataRow("hex digit after an escape", QVariant(QByteArray("\x01"
                                                                "af\xe3"
                                                                "0")));
    addDataRow("empty bytes", QVariant(QByteArray()));
    addDataRow("text with quotes, commas and an @", QVariant(u"@home, \"quoted\"; \\ 改行\n"_s));
    addDataRow("list", QVariant(QStringList{u"a, b"_s, u"c"_s}));
}

void TestSettingsFileFormat::readsBackTheSame()
{
    QFETCH(QVariant, value);
    const QString directory = m_environment.root();
    const QSettings::Format ours = SettingsFileFormat::format();

    QCOMPARE(throughFile(directory, ++m_files, ours, ours, value), value);
    QCOMPARE(throughFile(directory, ++m_files, ours, QSettings::IniFormat, value), value);
    QCOMPARE(throughFile(directory, ++m_files, QSettings::IniFormat, ours, value), value);
}

void TestSettingsFileFormat::writesPlainIni()
{
    const QString path = m_environment.root() + u"/plain.conf"_s;
    {
        // The inner scope destroys the settings object, which writes the file before its bytes are
        // read below.
        QSettings settings(path, SettingsFileFormat::format());
        settings.setValue(u"Kestrane.DebugVerbose"_s, true);
        settings.setValue(u"Kestrane.State.v1"_s, QByteArray(R"({"a":"b"})"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[General]\nKestrane.DebugVerbose=true\n"
                                        "Kestrane.State.v1=\"@ByteArray({\\\"a\\\":\\\"b\\\"})\"\n"));
}

void TestSettingsFileFormat::readsHandEditedFiles()
{
    const QString path = m_environment.root() + u"/edited.conf"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Covers a comment line, spaces around the equals sign, a CRLF ending, a comment after a value
    // and a blank line between sections.
    file.write("; written by hand\n[General]\nKestrane.DebugVerbose = true \r\nname=Kestrane ; a comment\n\n"
               "[window]\nsize=3\n");
    file.close();

    QSettings settings(path, SettingsFileFormat::format());
    QVERIFY(settings.value(u"Kestrane.DebugVerbose"_s).toBool());
    QCOMPARE(settings.value(u"name"_s).toString(), u"Kestrane"_s);
    QCOMPARE(settings.value(u"window/size"_s).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestSettingsFileFormat)
#include "TestSettingsFileFormat.moc"
