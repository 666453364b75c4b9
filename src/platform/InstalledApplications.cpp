/*
 * Keeps one index and reads it again only when the modification times of the applications
 * directories differ from those of the last read. The returned references point into that index,
 * so a later refreshed() can change the entries behind them.
 */
#include "InstalledApplications.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

const DesktopEntryIndex &InstalledApplications::refreshed()
{
    QList<QDateTime> stamps;
    for (const QString &directory : DesktopEntry::applicationDirectories())
        stamps.append(QFileInfo(directory).lastModified());
    if (m_index && stamps == m_stamps)
        return *m_index;
    if (m_index)
        m_index->reload();
    else
        m_index.emplace();
    // These stamps were taken before the read, so a directory changed during it differs next time.
    m_stamps = stamps;
    return *m_index;
}

const DesktopEntryIndex &InstalledApplications::entries()
{
    return m_index ? *m_index : refreshed();
}

void InstalledApplications::nameAfter(RunningApplication &application,
                                      const std::optional<DesktopEntry> &entry)
{
    if (!entry)
        return;
    if (const auto id = entry->desktopFileId())
        application.bundleIdentifier = *id;
    if (const auto name = entry->localizedValue(u"Name"_s); name && !name->isEmpty())
        application.localizedName = *name;
}
