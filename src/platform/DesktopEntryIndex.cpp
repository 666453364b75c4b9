/*
 * Scans the applications directories in order into one flat list, which both lookups then walk
 * from the front. The scan settles which entry owns an id, so a lookup can return its first match
 * without weighing directories again. Lookups hand out copies, which stay valid when reload()
 * empties the list.
 */
#include "DesktopEntryIndex.h"

#include <QDirIterator>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QString withSuffix(const QString &id)
{
    return id.endsWith(".desktop"_L1) ? id : id + ".desktop"_L1;
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList applicationDirs)
    : m_applicationDirs(std::move(applicationDirs))
{
    reload();
}

void DesktopEntryIndex::reload()
{
    m_entries.clear();
    QSet<QString> seen;
    for (const QString &directory : std::as_const(m_applicationDirs)) {
        QStringList files;
        QDirIterator it(directory, {u"*.desktop"_s}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        // Directory order is arbitrary; sorted, the outcome of a clash inside one directory is stable.
        files.sort();
        for (const QString &file : std::as_const(files)) {
            // The id is relative to this directory, so two of its files can share one:
            // foo-bar.desktop and foo/bar.desktop both give "foo-bar.desktop", and the first wins
            // because "-" sorts before "/".
            const std::optional<QString> id = DesktopEntry::desktopFileId(file, {directory});
            if (!id || seen.contains(*id))
                continue;
            std::optional<DesktopEntry> entry = DesktopEntry::load(file, {directory});
            if (!entry)
                continue;
            // Claimed before the entry is judged, so a Hidden or non-Application entry still
            // shadows its id in later directories. A file that fails to load claims nothing.
            seen.insert(*id);
            if (!entry->isHidden() && entry->type() == "Application"_L1)
                m_entries.append(std::move(*entry));
        }
    }
}

std::optional<DesktopEntry> DesktopEntryIndex::findByDesktopId(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    const QString wanted = withSuffix(id);
    for (const DesktopEntry &entry : m_entries) {
        if (entry.desktopFileId() == wanted)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::findByWindowClass(const QString &instanceName,
                                                                 const QString &className) const
{
    QStringList names;
    for (const QString &name : {className, instanceName}) {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    for (const QString &name : std::as_const(names)) {
        for (const DesktopEntry &entry : m_entries) {
            if (entry.startupWMClass() == name)
                return entry;
        }
    }
    // Case is the outer loop: with class "Foo" and instance "bar", bar.desktop beats foo.desktop,
    // which matches only when case is ignored.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const QString &name : std::as_const(names)) {
            const QString wanted = withSuffix(name);
            for (const DesktopEntry &entry : m_entries) {
                if (entry.desktopFileId() && entry.desktopFileId()->compare(wanted, sensitivity) == 0)
                    return entry;
            }
        }
    }
    return std::nullopt;
}
