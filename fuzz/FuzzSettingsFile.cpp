#include "SettingsFileFormat.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes as the settings file: reading never crashes, and every byte array and text it reads is written
// and read back unchanged, so a value that loaded once keeps loading after a save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QSettings::SettingsMap read;
    SettingsFileFormat::readEntries(content, read, nullptr);

    QSettings::SettingsMap kept;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const int type = it.value().typeId();
        // An empty key or one with an empty group is not a key QSettings can write.
        if ((type == QMetaType::QByteArray || type == QMetaType::QString) && !it.key().isEmpty() &&
            !it.key().startsWith(u'/') && !it.key().endsWith(u'/') && !it.key().contains(u"//"))
            kept.insert(it.key(), it.value());
    }
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    SettingsFileFormat::write(written, kept);
    QSettings::SettingsMap reread;
    SettingsFileFormat::readEntries(written.data(), reread, nullptr);
    if (reread != kept) {
        std::fprintf(stderr, "written settings do not read back: %s\n", written.data().constData());
        std::abort();
    }
    return 0;
}
