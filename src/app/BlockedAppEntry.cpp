/*
 * Turns a picked file's URL into a BlockedApp, starting from values taken from the path and
 * replacing them with the desktop entry's own where the file loads as one.
 */
#include "BlockedAppEntry.h"

#include "DesktopEntry.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace BlockedAppEntry {

std::optional<BlockedApp> fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    // Only the last suffix is dropped: "org.example.Editor.desktop" gives "org.example.Editor".
    const QString fileName = QFileInfo(path).completeBaseName();
    QString name = fileName;
    std::optional<QString> desktopFileId;
    if (const std::optional<DesktopEntry> entry = DesktopEntry::load(path)) {
        name = entry->localizedValue(u"Name"_s).value_or(fileName);
        desktopFileId = entry->desktopFileId();
    }
    return BlockedApp{desktopFileId.value_or(path), name, desktopFileId, path};
}

} // namespace BlockedAppEntry
