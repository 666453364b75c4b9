/*
 * Each operation counts itself at once and appends a closure to one queue; the secret and the fail
 * flags are looked at only when that closure runs. A read queued behind a successful write
 * therefore sees the written value.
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
    queueChange(
        u"fake write failure"_s, [this, value] { secret = value; }, std::move(done));
}

void FakeSecureStore::deleteSecret(Callback done)
{
    ++deleteCount;
    queueChange(
        u"fake delete failure"_s, [this] { secret.reset(); }, std::move(done));
}

void FakeSecureStore::queueChange(const QString &failure, std::function<void()> change, Callback done)
{
    m_pending.append([this, failure, change = std::move(change), done = std::move(done)] {
        Result result;
        if (failWrites) {
            result.errorText = failure;
        } else {
            change();
            result.status = Status::success;
        }
        done(result);
    });
}

void FakeSecureStore::finishAll()
{
    // The queue is tested afresh each round and an entry leaves it before it runs, so a callback
    // can append another call without disturbing the loop.
    while (!m_pending.isEmpty())
        m_pending.takeFirst()();
}
