#pragma once

#include <QHash>
#include <QSettings>

// The settings file in the INI form that QSettings::IniFormat reads and writes, with a writer and reader of
// its own: Qt's INI writer handles one character at a time and needs milliseconds for the saved document,
// which is written on every change. Files of either kind read the same through both.
//
// Written values: Booleans as true/false, byte arrays as "@ByteArray(...)" and strings in quotes, both with
// \" \\ and \xHH escapes, numbers as their text, lists as quoted items separated by commas. Keys without a
// group go to [General].
namespace SettingsFileFormat {

// Registered with QSettings on first use.
QSettings::Format format();

bool read(QIODevice &device, QSettings::SettingsMap &map);
// read() on the file's bytes. For each value in another form than write() gives a string or a byte array
// (a hand edit: text without quotes, a list, "@ByteArray(...)" without its quotes), `foreignTexts` gets the
// value's text as the file has it, spaces around it left out; the value itself goes to `map` as read() has
// it.
void readEntries(const QByteArray &content, QSettings::SettingsMap &map,
                 QHash<QString, QByteArray> *foreignTexts);
bool write(QIODevice &device, const QSettings::SettingsMap &map);

} // namespace SettingsFileFormat
