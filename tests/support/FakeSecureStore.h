#pragma once

#include "SecureStore.h"

#include <QList>
#include <functional>
#include <optional>

// SecureStore in memory. Calls are queued and answered only when the test calls finishAll(), so the order
// of answers and what happens in between are in the test's hands.
class FakeSecureStore : public SecureStore
{
    Q_OBJECT

public:
    using SecureStore::SecureStore;

    void readSecret(Callback done) override;
    void writeSecret(const QString &secret, Callback done) override;
    void deleteSecret(Callback done) override;

    // Answers every queued call, in order, including calls made by the callbacks themselves.
    void finishAll();
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    std::optional<QString> secret;
    bool failReads = false;
    bool failWrites = false;
    int readCount = 0;
    int writeCount = 0;
    int deleteCount = 0;

private:
    // Writes and deletes fail together, through failWrites, and otherwise apply their change when answered.
    void queueChange(const QString &failure, std::function<void()> change, Callback done);

    QList<std::function<void()>> m_pending;
};
