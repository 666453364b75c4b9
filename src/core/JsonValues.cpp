/*
 * Converts between JSON values and Qt types, strictly on the way in: each fromJson() checks the
 * JSON type first and answers none on a mismatch, where Qt's own accessors would quietly return a
 * default. Ids and dates go through the paired functions above the specializations, so both
 * directions agree on one form.
 */
#include "JsonValues.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <limits>

namespace JsonValues {

std::optional<QJsonObject> objectFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Empty input is a parse error, and a valid document whose top level is an array is refused as
    // well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString uuidToString(const QUuid &id)
{
    // Written in upper case, but uuidFromString() takes either case.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromString(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    // The shape is checked by hand because QUuid::fromString() also accepts other spellings, such
    // as one in braces.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(text);
    // A null id is also how QUuid reports a failed parse, so it counts only when the text spells
    // it out.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

double dateToJson(const QDateTime &date)
{
    // The subtraction is done in whole milliseconds and only the result is divided: 1500 ms after
    // the reference date gives 1.5.
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceDateOffsetSeconds * 1000) / 1000.0;
}

QDateTime dateFromJson(double secondsSinceReference)
{
    // Rounded because decimal fractions are inexact in a double: 1.005 * 1000 comes out just below
    // 1005, and plain truncation would lose a millisecond. The argument must be finite and within
    // the limit that fromJson<QDateTime>() checks.
    const double msecs = std::round(secondsSinceReference * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs) + kReferenceDateOffsetSeconds * 1000,
                                          Qt::UTC);
}

template<>
std::optional<QString> fromJson<QString>(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

template<>
std::optional<bool> fromJson<bool>(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

template<>
std::optional<QDateTime> fromJson<QDateTime>(const QJsonValue &value)
{
    // Far outside any calendar a person uses; keeps the millisecond conversion from overflowing.
    constexpr double kLimit = 1e13;
    // Below the limit the product stays under 1e16 milliseconds, well inside qint64.
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::abs(value.toDouble()) >= kLimit)
        return std::nullopt;
    return dateFromJson(value.toDouble());
}

template<>
std::optional<QUuid> fromJson<QUuid>(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return uuidFromString(value.toString());
}

template<>
std::optional<int> fromJson<int>(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The document's integers are 64-bit: a whole number beyond int is still one, and reaches the caller's
    // own clamp held at int's limit instead of failing the whole document.
    constexpr double kInt64Limit = 0x1p63;
    const double number = value.toDouble();
    // 3.0 counts as whole and passes; 2.5 gives none.
    if (!std::isfinite(number) || number != std::trunc(number) || number < -kInt64Limit ||
        number > kInt64Limit)
        return std::nullopt;
    // Clamped before the cast, since converting a double outside int's range is undefined:
    // 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp(number, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace JsonValues
