#pragma once

#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <optional>

// One application the focus guard keeps out of the way. On Linux the identifier is the desktop-file id and
// the path is the desktop entry's file.
struct BlockedApp
{
    QString id;
    QString name;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> path;

    // The JSON keys of an entry, named like the fields; written and read only through these.
    struct Keys
    {
        static constexpr QLatin1StringView id{"id"};
        static constexpr QLatin1StringView name{"name"};
        static constexpr QLatin1StringView bundleIdentifier{"bundleIdentifier"};
        static constexpr QLatin1StringView path{"path"};
    };

    QJsonObject toJson() const;
    static std::optional<BlockedApp> fromJson(const QJsonValue &value);

    friend bool operator==(const BlockedApp &, const BlockedApp &) = default;
};

using BlockedAppList = QList<BlockedApp>;
