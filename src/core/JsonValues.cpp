/*
 * Converts UUIDs, dates and plain values between Qt types and JSON. Each reader fetches its
 * member, tests the JSON type itself and only then converts, so a mismatch ends in false instead
 * of a default value. The optional readers first turn an absent or null member into an empty
 * optional and succeed. Dates travel as seconds from the reference date with a millisecond
 * fraction, and both date readers share one range check that must pass before the conversion.
 */
#include "JsonValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace JsonValues {

QString uuidToString(const QUuid &id)
{
    // Upper case is the written form; uuidFromString() takes either case, so the text reads back
    // to the same id.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromString(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Hyphens follow groups of 8, 4, 4 and 4 digits, hence indexes 8, 13, 18 and 23; the other
        // 32 places must be hex digits.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(text);
    // fromString() answers a null id for failure, but the all-zero text is a genuine id with that
    // same value, so it is let through.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

double dateToJson(const QDateTime &date)
{
    // Subtracting in whole milliseconds keeps the arithmetic exact until the final division:
    // 978307201500 becomes 1500, then 1.5.
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceDateOffsetSeconds * 1000) / 1000.0;
}

QDateTime dateFromJson(double secondsSinceReference)
{
    // Rounding keeps a product that lands just under a whole millisecond from losing one in the
    // cast. 1.5 gives 1500, then 978307201500.
    const double msecs = std::round(secondsSinceReference * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs) + kReferenceDateOffsetSeconds * 1000,
                                          Qt::UTC);
}

namespace {

bool isFiniteDateNumber(const QJsonValue &value)
{
    // Far outside any calendar a person uses; keeps the millisecond conversion from overflowing.
    constexpr double kLimit = 1e13;
    // A limit of 1e13 seconds is 1e16 milliseconds, well inside the 9.2e18 or so that qint64
    // holds.
    return value.isDouble() && std::isfinite(value.toDouble()) && std::abs(value.toDouble()) < kLimit;
}

} // namespace

bool readString(const QJsonObject &object, QLatin1StringView key, QString &out)
{
    // An absent key yields an undefined value, which fails the type test just as null does; out
    // keeps its old content on failure.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readBool(const QJsonObject &object, QLatin1StringView key, bool &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool readDate(const QJsonObject &object, QLatin1StringView key, QDateTime &out)
{
    const QJsonValue value = object.value(key);
    if (!isFiniteDateNumber(value))
        return false;
    out = dateFromJson(value.toDouble());
    return true;
}

bool readUuid(const QJsonObject &object, QLatin1StringView key, QUuid &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    const auto id = uuidFromString(value.toString());
    if (!id)
        return false;
    out = *id;
    return true;
}

bool readOptionalString(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readOptionalBool(const QJsonObject &object, QLatin1StringView key, std::optional<bool> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool readOptionalDate(const QJsonObject &object, QLatin1StringView key, std::optional<QDateTime> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!isFiniteDateNumber(value))
        return false;
    out = dateFromJson(value.toDouble());
    return true;
}

bool readOptionalUuid(const QJsonObject &object, QLatin1StringView key, std::optional<QUuid> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    // Unlike in the other optional readers, a malformed string clears out before false is
    // returned.
    out = uuidFromString(value.toString());
    return out.has_value();
}

bool readOptionalInt(const QJsonObject &object, QLatin1StringView key, std::optional<int> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isDouble())
        return false;
    // The document's integers are 64-bit: a whole number beyond int is still one, and reaches the caller's
    // own clamp held at int's limit instead of failing the whole document.
    constexpr double kInt64Limit = 0x1p63;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < -kInt64Limit ||
        number > kInt64Limit)
        return false;
    // Clamping comes before the cast because converting a double outside int's range is undefined:
    // 3000000000 becomes 2147483647.
    out = static_cast<int>(std::clamp(number, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max())));
    return true;
}

} // namespace JsonValues
