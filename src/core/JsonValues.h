#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

// Strict readers and the canonical writers for the value forms that the saved document and the AI answers
// share. Qt's own conversions (toBool(), toString(), QUuid::fromString) quietly accept other types and forms;
// these accept exactly one JSON type each and report anything else as a decoding failure.
namespace JsonValues {

// Seconds between 1970-01-01 and 2001-01-01 (UTC), the reference date of the saved document's numbers.
inline constexpr qint64 kReferenceDateOffsetSeconds = 978307200;

QString uuidToString(const QUuid &id);
// Only the hyphenated 8-4-4-4-12 form, hex digits of either case; no braces, no other layout.
std::optional<QUuid> uuidFromString(const QString &text);

// The top-level object of a JSON text; nothing when the text is not JSON or holds another kind of value.
std::optional<QJsonObject> objectFromJson(const QByteArray &json);

double dateToJson(const QDateTime &date);
QDateTime dateFromJson(double secondsSinceReference);

// The one JSON form of each kind of value, or nothing when the value has any other form. A kind without a
// form here does not compile.
template<typename T>
std::optional<T> fromJson(const QJsonValue &value) = delete;
template<>
std::optional<QString> fromJson<QString>(const QJsonValue &value);
template<>
std::optional<bool> fromJson<bool>(const QJsonValue &value);
// A finite number of seconds since the reference date.
template<>
std::optional<QDateTime> fromJson<QDateTime>(const QJsonValue &value);
// A string in the one form uuidFromString() accepts.
template<>
std::optional<QUuid> fromJson<QUuid>(const QJsonValue &value);
// A JSON number that is a whole number of the 64-bit range, held within the range of int.
template<>
std::optional<int> fromJson<int>(const QJsonValue &value);

// Reading members of an object. A required member must be present in its kind's form; an optional one may
// also be absent or null, which reads as empty. Each returns false when the member breaks its rule.
template<typename T>
bool read(const QJsonObject &object, QLatin1StringView key, T &out)
{
    std::optional<T> value = fromJson<T>(object.value(key));
    if (!value)
        return false;
    out = std::move(*value);
    return true;
}

template<typename T>
bool readOptional(const QJsonObject &object, QLatin1StringView key, std::optional<T> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    std::optional<T> decoded = fromJson<T>(value);
    if (!decoded)
        return false;
    out = std::move(decoded);
    return true;
}

} // namespace JsonValues
