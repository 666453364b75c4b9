#pragma once

#include "LoginItemBackend.h"

#include <QString>
#include <optional>

// Registers the application for starting at login, with the log lines of the "login" category.
namespace LoginItemService {

// Registers (when not already enabled) or unregisters; returns the failure's description, or nothing on
// success. Registering when already enabled counts as success and registers nothing.
std::optional<QString> setEnabled(LoginItemBackend &items, bool enabled);

// The short status word the settings window shows.
QString statusWord(LoginItemStatus status);

} // namespace LoginItemService
