#pragma once

#include "LoginItemBackend.h"

// A login-item registration in memory: registering makes it enabled, unregistering not registered, unless a
// failure is set, which both then return without changing anything.
class FakeLoginItems final : public LoginItemBackend
{
public:
    LoginItemStatus status() const override { return currentStatus; }

    std::optional<QString> registerItem() override
    {
        ++registerCalls;
        if (failure)
            return failure;
        currentStatus = statusAfterRegistering;
        return std::nullopt;
    }

    std::optional<QString> unregisterItem() override
    {
        ++unregisterCalls;
        if (failure)
            return failure;
        currentStatus = LoginItemStatus::notRegistered;
        return std::nullopt;
    }

    LoginItemStatus currentStatus = LoginItemStatus::notRegistered;
    LoginItemStatus statusAfterRegistering = LoginItemStatus::enabled;
    std::optional<QString> failure;
    int registerCalls = 0;
    int unregisterCalls = 0;
};
