#pragma once

#include "BlockedApp.h"

#include <QUrl>
#include <optional>

// The blocked-application entry for an application the user picked: its desktop entry file, read here so
// that the store only ever sees the entry.
namespace BlockedAppEntry {

// The application of the desktop entry at `url`, named by its localized Name, else Name, else the file's
// base name, and identified by its desktop-file id, else by the file's path. A file that is no desktop entry
// (or is gone) still gives an entry under its path and base name; a URL that is no local file gives nothing.
std::optional<BlockedApp> fromUrl(const QUrl &url);

} // namespace BlockedAppEntry
