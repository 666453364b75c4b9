/*
 * Converts an app entry to a JSON object and back, with both directions sharing the names in Keys.
 */
#include "BlockedApp.h"

#include "JsonValues.h"

using namespace Qt::StringLiterals;

QJsonObject BlockedApp::toJson() const
{
    QJsonObject object;
    object.insert(Keys::id, id);
    object.insert(Keys::name, name);
    // An unset optional leaves its key out of the object altogether.
    if (bundleIdentifier)
        object.insert(Keys::bundleIdentifier, *bundleIdentifier);
    if (path)
        object.insert(Keys::path, *path);
    return object;
}

std::optional<BlockedApp> BlockedApp::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    BlockedApp app;
    // All or nothing: the first reader to return false ends the chain, and the partly filled entry
    // is discarded.
    if (!JsonValues::readString(object, Keys::id, app.id) ||
        !JsonValues::readString(object, Keys::name, app.name) ||
        !JsonValues::readOptionalString(object, Keys::bundleIdentifier, app.bundleIdentifier) ||
        !JsonValues::readOptionalString(object, Keys::path, app.path))
        return std::nullopt;
    return app;
}
