#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

// The user's lasting settings: byte values and Booleans by key. Every write is on disk when it returns, so
// a process that is killed right after a change loses nothing.
class StateStorage : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // How the value under a key is stored, beyond its bytes.
    enum class ValueForm {
        // Bytes as the storage writes them (or nothing at all).
        own,
        // Something the storage does not read as bytes (a hand edit): value() gives its text as stored.
        foreign,
        // The key is stored more than once; value() gives the one that counts, and a write keeps only it.
        repeated,
    };

    // Puts the bytes of a value into the device it is given; false when it could not.
    using ValueWriter = std::function<bool(QIODevice &)>;

    // The bytes stored under `key`, or nothing when the key holds no value.
    virtual std::optional<QByteArray> value(const QString &key) const = 0;
    virtual ValueForm valueForm(const QString &key) const
    {
        Q_UNUSED(key);
        return ValueForm::own;
    }
    // Replaces the value under `key` and writes it through. False when it could not be written.
    virtual bool setValue(const QString &key, const QByteArray &value) = 0;
    // setValue() with the bytes that `write` produces, which a storage may take straight to disk without
    // holding them whole. False when `write` fails or the bytes could not be written.
    virtual bool setValueFrom(const QString &key, const ValueWriter &write);
    // A Boolean read afresh from disk, so that a change made outside the application counts at once.
    virtual bool boolValue(const QString &key, bool defaultValue) const = 0;
    // Keeps a copy of `bytes` (a value that could not be read) where a person can find it, readable by
    // the user only, named with `when`. When the value under `key` is not in the storage's own form, the
    // copy holds the value's text as it was stored instead, and when the key is stored more than once,
    // everything stored, byte for byte. Returns the copy's location, or an empty string on failure, and an
    // empty copy counts as a failure: it would keep nothing.
    virtual QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) = 0;
    // Removes what interrupted writes of an earlier run left behind and gives the locations removed.
    virtual QStringList removeLeftovers() { return {}; }
    // Why the stored values cannot be read although they exist (a file the user may not read, something
    // other than a file in its place), or an empty text. While there is one, value() gives nothing, and
    // every write fails and leaves what is stored as it is: that is no first start.
    virtual QString readFailure() const { return QString(); }
};
