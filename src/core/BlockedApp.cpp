/*
 * Converts a blocked application to and from its JSON object.
 */
#include "BlockedApp.h"

#include "JsonValues.h"

using namespace Qt::StringLiterals;

QJsonObject BlockedApp::toJson() const
{
    QJsonObject object;
    object.insert(Keys::id, id);
    object.insert(Keys::name, name);
    // An unset optional leaves its key out; a set but empty string is still written.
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
    // The first read that reports failure rejects the whole entry, so a partly filled app is never
    // returned.
    if (!JsonValues::read(object, Keys::id, app.id) || !JsonValues::read(object, Keys::name, app.name) ||
        !JsonValues::readOptional(object, Keys::bundleIdentifier, app.bundleIdentifier) ||
        !JsonValues::readOptional(object, Keys::path, app.path))
        return std::nullopt;
    return app;
}
