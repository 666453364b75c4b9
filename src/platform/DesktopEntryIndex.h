#pragma once

#include "DesktopEntry.h"

#include <QList>
#include <QStringList>
#include <optional>

// The installed applications: every Type=Application entry under the applications directories, one per
// desktop-file id (the first directory wins; a Hidden entry there hides the ones below it). Read once;
// reload() reads again.
class DesktopEntryIndex
{
public:
    explicit DesktopEntryIndex(QStringList applicationDirs = DesktopEntry::applicationDirectories());

    void reload();
    const QList<DesktopEntry> &entries() const { return m_entries; }

    // By desktop-file id, given with or without ".desktop" ("org.example.App" as a window's application id).
    std::optional<DesktopEntry> findByDesktopId(const QString &id) const;
    // The application of a window by its WM_CLASS: an entry whose StartupWMClass equals the class, then the
    // instance name; failing that, one whose desktop-file id is either of them (exactly, then ignoring case).
    std::optional<DesktopEntry> findByWindowClass(const QString &instanceName,
                                                  const QString &className) const;

private:
    QStringList m_applicationDirs;
    QList<DesktopEntry> m_entries;
};
