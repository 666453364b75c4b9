#pragma once

#include "SecureStore.h"

#include <QList>
#include <QPointer>

namespace QKeychain {
class Job;
}

// SecureStore on the desktop's Secret Service (through QtKeychain), under the application id as service.
// The library's plaintext fallback stays off: without a Secret Service every call fails.
class KeychainSecureStore : public SecureStore
{
    Q_OBJECT

public:
    explicit KeychainSecureStore(const QString &account, QObject *parent = nullptr);
    KeychainSecureStore(const QString &service, const QString &account, QObject *parent = nullptr);

    void readSecret(Callback done) override;
    void writeSecret(const QString &secret, Callback done) override;
    void deleteSecret(Callback done) override;
    void hold() override;
    void release() override;

private:
    void begin(QKeychain::Job *job);

    QString m_service;
    QString m_account;
    bool m_held = false;
    QList<QPointer<QKeychain::Job>> m_waiting;
};
