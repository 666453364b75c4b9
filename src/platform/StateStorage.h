#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

// The user's lasting settings: byte values and Booleans by key. Every write is on disk when it returns, so
// a process that is killed right after a change loses nothing.
class StateStorage : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The bytes stored under `key`, or nothing when the key holds no value.
    virtual std::optional<QByteArray> value(const QString &key) const = 0;
    // Replaces the value under `key` and writes it through. False when it could not be written.
    virtual bool setValue(const QString &key, const QByteArray &value) = 0;
    // A Boolean read afresh from disk, so that a change made outside the application counts at once.
    virtual bool boolValue(const QString &key, bool defaultValue) const = 0;
    // Keeps a copy of `bytes` (a value that could not be read) where a person can find it, readable by
    // the user only, named with `when`. Returns the copy's location, or an empty string on failure.
    virtual QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) = 0;
};
