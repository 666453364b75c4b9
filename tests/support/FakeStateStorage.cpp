/*
 * Byte values and booleans live in separate hashes, so neither reader finds what the other holds.
 * Reads count even when the key is absent, and writes even when they are refused.
 */
#include "FakeStateStorage.h"

using namespace Qt::StringLiterals;

std::optional<QByteArray> FakeStateStorage::value(const QString &key) const
{
    ++readCount;
    const auto found = values.constFind(key);
    if (found == values.cend())
        return std::nullopt;
    return *found;
}

bool FakeStateStorage::setValue(const QString &key, const QByteArray &value)
{
    ++writeCount;
    if (failWrites)
        return false;
    values.insert(key, value);
    forms.remove(key);
    return true;
}

bool FakeStateStorage::boolValue(const QString &key, bool defaultValue) const
{
    ++readCount;
    return bools.value(key, defaultValue);
}

QString FakeStateStorage::setAside(const QString &key, const QByteArray &bytes, const QDateTime &when)
{
    if (failSetAside)
        return QString();
    setAsideCopies.append({key, bytes, when});
    // The number is the count after the append: the first copy, for key "a", returns
    // "/memory/a.copy-1".
    return u"/memory/"_s + key + u".copy-"_s + QString::number(setAsideCopies.size());
}
