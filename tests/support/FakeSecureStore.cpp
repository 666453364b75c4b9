/*
 * Each call counts itself and queues a closure with its arguments; the secret and the failure
 * flags are looked at only when finishAll() runs it. A test can therefore set them after the call,
 * and a read queued behind a successful write sees the new value.
 */
#include "FakeSecureStore.h"

using namespace Qt::StringLiterals;

void FakeSecureStore::readSecret(Callback done)
{
    ++readCount;
    m_pending.append([this, done = std::move(done)] {
        Result result;
        if (failReads) {
            result.errorText = u"fake read failure"_s;
        } else if (secret) {
            result.status = Status::success;
            result.secret = *secret;
        } else {
            result.status = Status::notFound;
        }
        done(result);
    });
}

void FakeSecureStore::writeSecret(const QString &value, Callback done)
{
    ++writeCount;
    m_pending.append([this, value, done = std::move(done)] {
        Result result;
        if (failWrites) {
            result.errorText = u"fake write failure"_s;
        } else {
            secret = value;
            result.status = Status::success;
        }
        done(result);
    });
}

void FakeSecureStore::deleteSecret(Callback done)
{
    ++deleteCount;
    m_pending.append([this, done = std::move(done)] {
        Result result;
        if (failWrites) {
            result.errorText = u"fake delete failure"_s;
        } else {
            secret.reset();
            result.status = Status::success;
        }
        done(result);
    });
}

void FakeSecureStore::finishAll()
{
    // Takes each entry off before running it and checks the list afresh, because a callback may
    // queue further calls.
    while (!m_pending.isEmpty())
        m_pending.takeFirst()();
}
