#pragma once

#include "DesktopEntryIndex.h"
#include "RunningApplication.h"

#include <QDateTime>
#include <QList>
#include <optional>

// The desktop entries of the installed applications for naming the windows of running ones. Made by the first
// question, not with its owner: reading every entry of a desktop with hundreds of applications would hold up
// the start of the application. refreshed() reads them again when an applications directory changed (an
// application was installed or removed).
class InstalledApplications
{
public:
    // The entries as they are on disk now.
    const DesktopEntryIndex &refreshed();
    // The entries as last read (read now if never).
    const DesktopEntryIndex &entries();

    // Names `application` after its desktop entry: the desktop-file id ("org.example.App.desktop") as the
    // identifier and the entry's Name in the user's language. Without an entry nothing changes.
    static void nameAfter(RunningApplication &application, const std::optional<DesktopEntry> &entry);

private:
    std::optional<DesktopEntryIndex> m_index;
    QList<QDateTime> m_stamps;
};
