#pragma once

#include <QObject>
#include <QString>
#include <functional>

// One secret of the application in the desktop's secret storage. Every call returns at once; its callback
// runs later on the main thread, never inside the call.
class SecureStore : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        success,
        notFound,
        failed,
    };

    struct Result
    {
        Status status = Status::failed;
        // The secret on a successful read; empty otherwise.
        QString secret;
        // Why a call failed, for the log. Never holds the secret.
        QString errorText;
    };

    using Callback = std::function<void(const Result &)>;

    using QObject::QObject;

    virtual void readSecret(Callback done) = 0;
    virtual void writeSecret(const QString &secret, Callback done) = 0;
    // Deleting a secret that is not there counts as success.
    virtual void deleteSecret(Callback done) = 0;

    // While held, calls wait in their order and begin once released. The application holds them while it
    // starts: reaching the secret storage costs time and memory that the first window should not wait for.
    virtual void hold() {}
    virtual void release() {}
};
