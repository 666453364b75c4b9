/*
 * Holds a settings format up against the INI format of QSettings. Values travel through
 * throughFile, written by one format and read by the same or the other, while raw entry text is
 * parsed by readEntries and by QSettings side by side, so that QSettings supplies the expected
 * result. The remaining cases fix the exact bytes written and the reading of loosely typed files.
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
    void readsAsQSettings_data();
    void readsAsQSettings();
    void writesPlainIni();
    void readsHandEditedFiles();

private:
    TestEnvironment m_environment;
    // Raised before each use, so no two rows share a path: QFile::copy refuses an existing target,
    // and QSettings may answer from its per-process cache for a path it has seen.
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
        QSettings settings(written, writer);
        // Once inside a group and once outside, where the INI format uses the [General] section;
        // both must read back alike.
        settings.setValue(u"group/Kestrane.State.v1"_s, value);
        settings.setValue(u"Kestrane.State.v1"_s, value);
        settings.sync();
    }
    // Failures come back as text that no row uses as its value, so the caller's comparison fails
    // and prints the reason. QVERIFY cannot stand in a function that returns a value.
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
    // Split because a C++ hex escape takes every hex digit that follows. The bytes are 01, 'a',
    // 'f', e3, '0': with the 'a' left bare after \x1, a reader would take \x1af as one escape.
    addDataRow("hex digit after an escape", QVariant(QByteArray("\x01"
                                                                "af\xe3"
                                                                "0")));
    addDataRow("empty bytes", QVariant(QByteArray()));
    addDataRow("text with quotes, commas and an @", QVariant(u"@home, \"quoted\"; \\ 改行\n"_s));
    addDataRow("list", QVariant(QStringList{u"a, b"_s, u"c"_s}));
    QString controls;
    // Each control character is followed by '0' and 'a', both hex digits, so an escape that does
    // not end in time shows: \x1 before a bare 0a would read as \x10a.
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls += QChar(unit) + u"0a"_s;
    addDataRow("text with every control character", QVariant(controls + u"\x7f é 今"_s));
}

void TestSettingsFileFormat::readsBackTheSame()
{
    QFETCH(QVariant, value);
    const QString directory = m_environment.root();
    const QSettings::Format ours = SettingsFileFormat::format();

    // A mistake that the format's own writer and reader share passes this first comparison and
    // shows only in the next two, where QSettings takes one of the sides.
    QCOMPARE(throughFile(directory, ++m_files, ours, ours, value), value);
    QCOMPARE(throughFile(directory, ++m_files, ours, QSettings::IniFormat, value), value);
    QCOMPARE(throughFile(directory, ++m_files, QSettings::IniFormat, ours, value), value);
}

void TestSettingsFileFormat::readsAsQSettings_data()
{
    QTest::addColumn<QByteArray>("value");

    // Every escape QSettings writes, in byte arrays and in strings, and the ones it only reads.
    addDataRow("line breaks in a byte array", QByteArray(R"v("@ByteArray({\n  \"a\": \"b\"\r\n})")v"));
    addDataRow("tab, quote and backslash", QByteArray(R"v("@ByteArray(\t\"\\)")v"));
    addDataRow("bell to vertical tab, ? and '", QByteArray(R"v("@ByteArray(\a\b\f\v\?\')")v"));
    addDataRow("hex escapes", QByteArray(R"v("@ByteArray(\x41\xe3\x81\x82\x0)")v"));
    addDataRow("hex escape over two bytes", QByteArray(R"v("@ByteArray(\x3042z)")v"));
    addDataRow("NUL before a hex digit", QByteArray(R"v("@ByteArray(\0\x61\x62)")v"));
    // \101 is 65, 'A', and \60 is 48, '0'. \0067 has four digits, one more than a C octal escape
    // takes.
    addDataRow("octal escapes", QByteArray(R"v("@ByteArray(\101\60\0067)")v"));
    addDataRow("unknown escape dropped", QByteArray(R"v("@ByteArray(a\qb\xg)")v"));
    // The test adds a line break after the value, so this backslash stands directly before it, as
    // in the row with joined lines.
    addDataRow("escape at the end", QByteArray(R"v(@ByteArray(a)\)v"));
    addDataRow("byte array without quotes", QByteArray("@ByteArray(plain text)v"));
    addDataRow("comma in quotes", QByteArray(R"v("@ByteArray(a,b)")v"));
    addDataRow("comma outside quotes", QByteArray("@ByteArray(a,b)v"));
    addDataRow("quotes in the middle", QByteArray(R"v(@Byte"Array(a"b))v"));
    addDataRow("string escapes", QByteArray(R"v("line\none\ttab \x3042")v"));
    addDataRow("string with NUL", QByteArray(R"v("@String(a\0b)")v"));
    addDataRow("doubled @", QByteArray(R"v("@@home")v"));
    addDataRow("invalid", QByteArray("@Invalid()v"));
    addDataRow("list", QByteArray(R"v(a , "b\tc",  d )v"));
    addDataRow("list with a byte array", QByteArray(R"v("@ByteArray(x)", y)v"));
    addDataRow("spaces kept in quotes, dropped outside", QByteArray(R"v(  " a "  b  )v"));
    addDataRow("comment after the value", QByteArray("value ; comment"));
    addDataRow("semicolon in quotes", QByteArray(R"v("a;b")v"));
    addDataRow("line break inside quotes", QByteArray("\"first\nsecond\""));
    addDataRow("joined lines", QByteArray("first \\\nsecond"));
    addDataRow("UTF-8 text", QByteArray("今週の軸 🍅"));
    addDataRow("rectangle", QByteArray("@Rect(1 2 3 4)v"));
}

void TestSettingsFileFormat::readsAsQSettings()
{
    QFETCH(QByteArray, value);
    // The neighbours show where the value ends: if only one of the readers runs on past the line
    // break, it swallows after=2 and the key lists differ.
    const QByteArray content = "[General]\nbefore=1\nKestrane.State.v1=" + value + "\nafter=2\n";
    const QString path = m_environment.root() + u"/planted"_s + QString::number(++m_files) + u".conf"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const QSettings qt(path, QSettings::IniFormat);
    QSettings::SettingsMap ours;
    SettingsFileFormat::readEntries(content, ours, nullptr);
    // Compared before the values, since the loop runs over the entries in `ours` only and would
    // not notice one that is absent.
    QCOMPARE(ours.keys(), qt.allKeys());
    for (auto it = ours.cbegin(); it != ours.cend(); ++it)
        QCOMPARE(it.value(), qt.value(it.key()));
}

void TestSettingsFileFormat::writesPlainIni()
{
    const QString path = m_environment.root() + u"/plain.conf"_s;
    {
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
    // Spaces around the equals sign, one \r\n among \n line ends, a comment after a value and a
    // second section. The name must come back without the space and the comment behind it.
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
