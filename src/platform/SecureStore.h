#pragma once

#include <QList>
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

    // While held, calls wait, in the order they were made, and go to the secret storage at release(). The
    // application holds its keyring until the panel is on screen: the first call opens a connection to the
    // Secret Service with libraries of its own, and nothing at start shows the key.
    void hold() { m_held = true; }
    void release()
    {
        m_held = false;
        const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
        for (const std::function<void()> &start : waiting)
            start();
    }
    bool isHeld() const { return m_held; }

protected:
    // Runs `start` now, or at release() while held.
    void whenReleased(std::function<void()> start)
    {
        if (m_held)
            m_waiting.append(std::move(start));
        else
            start();
    }

private:
    bool m_held = false;
    QList<std::function<void()>> m_waiting;
};
