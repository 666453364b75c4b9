#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

// Strict readers and the canonical writers for the value forms that the saved document and the AI answers
// share. Qt's own conversions (toBool(), toString(), QUuid::fromString) quietly accept other types and forms;
// these accept exactly one JSON type each and report anything else as a decoding failure.
namespace JsonValues {

// Seconds between 1970-01-01 and 2001-01-01 (UTC), the reference date of the saved document's numbers.
inline constexpr qint64 kReferenceDateOffsetSeconds = 978307200;

QString uuidToString(const QUuid &id);
// Only the hyphenated 8-4-4-4-12 form, hex digits of either case; no braces, no other layout.
std::optional<QUuid> uuidFromString(const QString &text);

double dateToJson(const QDateTime &date);
QDateTime dateFromJson(double secondsSinceReference);

// Reading members of an object. A required member must be present with the exact type; an optional one may
// be absent or null. Each returns false when the member breaks its rule.
bool readString(const QJsonObject &object, QLatin1StringView key, QString &out);
bool readBool(const QJsonObject &object, QLatin1StringView key, bool &out);
bool readDate(const QJsonObject &object, QLatin1StringView key, QDateTime &out);
bool readUuid(const QJsonObject &object, QLatin1StringView key, QUuid &out);
bool readOptionalString(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out);
bool readOptionalBool(const QJsonObject &object, QLatin1StringView key, std::optional<bool> &out);
bool readOptionalDate(const QJsonObject &object, QLatin1StringView key, std::optional<QDateTime> &out);
bool readOptionalUuid(const QJsonObject &object, QLatin1StringView key, std::optional<QUuid> &out);
// A JSON number that is a whole number of the 64-bit range, held within the range of int.
bool readOptionalInt(const QJsonObject &object, QLatin1StringView key, std::optional<int> &out);

} // namespace JsonValues
