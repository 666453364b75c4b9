#pragma once

#include "StateStorage.h"

#include <QHash>
#include <QList>

// StateStorage in memory. Counts every access, so a test can show that a store left storage alone.
class FakeStateStorage : public StateStorage
{
    Q_OBJECT

public:
    struct SetAsideCopy
    {
        QString key;
        QByteArray bytes;
        QDateTime when;
    };

    using StateStorage::StateStorage;

    std::optional<QByteArray> value(const QString &key) const override;
    ValueForm valueForm(const QString &key) const override { return forms.value(key, ValueForm::own); }
    bool setValue(const QString &key, const QByteArray &value) override;
    bool boolValue(const QString &key, bool defaultValue) const override;
    QString setAside(const QString &key, const QByteArray &bytes, const QDateTime &when) override;
    QString readFailure() const override { return readFailureText; }

    // Direct access for arranging and checking, not counted.
    QHash<QString, QByteArray> values;
    QHash<QString, bool> bools;
    // How a value is stored, when not in the storage's own form; a write makes it the storage's own.
    QHash<QString, ValueForm> forms;
    QList<SetAsideCopy> setAsideCopies;
    bool failWrites = false;
    bool failSetAside = false;
    // What readFailure() says: a stored state that exists but cannot be read.
    QString readFailureText;

    mutable int readCount = 0;
    int writeCount = 0;
};
