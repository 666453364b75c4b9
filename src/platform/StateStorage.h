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

    // The bytes stored under `key`, or nothing when the key holds no value. A value that is not in the
    // storage's own form (a hand edit) gives bytes no caller can decode; setAside() keeps its text.
    virtual std::optional<QByteArray> value(const QString &key) const = 0;
    // Replaces the value under `key` and writes it through. False when it could not be written.
    virtual bool setValue(const QString &key, const QByteArray &value) = 0;
    // A Boolean read afresh from disk, so that a change made outside the application counts at once.
    virtual bool boolValue(const QString &key, bool defaultValue) const = 0;
    // Keeps a copy of `bytes` (a value that could not be read) where a person can find it, readable by
    // the user only, named with `when`. When the value under `key` is not in the storage's own form, the
    // copy holds the value's text as it was stored instead. Returns the copy's location, or an empty string
    // on failure, and an empty copy counts as a failure: it would keep nothing.
    virtual QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) = 0;
    // Why the stored values cannot be read although they exist (a file the user may not read, something
    // other than a file in its place), or an empty text. While there is one, value() gives nothing, and
    // every write fails and leaves what is stored as it is: that is no first start.
    virtual QString readFailure() const { return QString(); }
};
