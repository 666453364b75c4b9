#pragma once

#include <QHash>
#include <QSet>
#include <QSettings>
#include <functional>

// The settings file in the INI form that QSettings::IniFormat reads and writes, with a writer and reader of
// its own: Qt's INI writer handles one character at a time and needs milliseconds for the saved document,
// which is written on every change, and it builds the whole file in memory first. Files of either kind read
// the same through both: every escape QSettings writes (\n, \t, \0, \x and the others, octal too) reads back
// as QSettings reads it.
//
// Written values: Booleans as true/false, byte arrays as "@ByteArray(...)" and strings in quotes, both with
// \" \\ and \xHH escapes, numbers as their text, lists as quoted items separated by commas. Keys without a
// group go to [General].
namespace SettingsFileFormat {

// Registered with QSettings on first use.
QSettings::Format format();

bool read(QIODevice &device, QSettings::SettingsMap &map);
bool write(QIODevice &device, const QSettings::SettingsMap &map);

// What a read found besides the values.
struct ReadNotes
{
    // Each value that QSettings reads as neither a byte array nor a string (a list, a hand edit of another
    // kind), with its text as the file has it, spaces around it left out.
    QHash<QString, QByteArray> foreignTexts;
    // Keys that the file holds more than once; as for QSettings, the last one counts.
    QSet<QString> repeatedKeys;
};

// read() on the file's bytes.
void readEntries(const QByteArray &content, QSettings::SettingsMap &map, ReadNotes *notes);

// Puts the bytes of one byte-array value into the device it is given; false when it could not.
using ByteArrayWriter = std::function<bool(QIODevice &)>;

// write() with the value under `key` (present in `map` or not) taken from `writeBytes` as a byte array and
// escaped on its way into `device`, so that neither the value nor the file is ever held whole in memory.
// The value of `key` in `map` is not read.
bool writeStreamed(QIODevice &device, const QSettings::SettingsMap &map, const QString &key,
                   const ByteArrayWriter &writeBytes);

} // namespace SettingsFileFormat
