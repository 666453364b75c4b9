#pragma once

#include <QString>
#include <optional>

// How the desktop session stands towards starting the application at login.
enum class LoginItemStatus {
    notRegistered,
    enabled,
    // Registered, but the session has it switched off: the user must allow it in the desktop's settings.
    requiresApproval,
    // Registered, but the program it starts is not there.
    notFound,
    unknown,
};

// The application's registration for starting at login, as the desktop session keeps it.
class LoginItemBackend
{
public:
    virtual ~LoginItemBackend() = default;

    virtual LoginItemStatus status() const = 0;
    // Each returns the failure's description, or nothing on success.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
};
