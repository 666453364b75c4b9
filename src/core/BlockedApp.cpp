#include "BlockedApp.h"

#include "JsonValues.h"

using namespace Qt::StringLiterals;

QJsonObject BlockedApp::toJson() const
{
    QJsonObject object;
    object.insert("id"_L1, id);
    object.insert("name"_L1, name);
    if (bundleIdentifier)
        object.insert("bundleIdentifier"_L1, *bundleIdentifier);
    if (path)
        object.insert("path"_L1, *path);
    return object;
}

std::optional<BlockedApp> BlockedApp::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    BlockedApp app;
    if (!JsonValues::readString(object, "id"_L1, app.id) ||
        !JsonValues::readString(object, "name"_L1, app.name) ||
        !JsonValues::readOptionalString(object, "bundleIdentifier"_L1, app.bundleIdentifier) ||
        !JsonValues::readOptionalString(object, "path"_L1, app.path))
        return std::nullopt;
    return app;
}
