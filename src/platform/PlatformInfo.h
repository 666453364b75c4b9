#pragma once

#include <QString>

// Fixed identities of the application on this platform.
namespace PlatformInfo {

// The reverse-DNS application id: the log's identifier, the keyring service and the desktop-file id.
QString applicationId();
QString applicationName();
// $XDG_CONFIG_HOME/Kestrane
QString configDirectory();
// $XDG_DATA_HOME/Kestrane
QString dataDirectory();

} // namespace PlatformInfo
