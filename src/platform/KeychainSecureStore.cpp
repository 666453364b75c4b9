/*
 * Runs each operation on the secret as its own asynchronous QtKeychain job and passes the outcome
 * to the caller's callback. makeJob() configures every job alike, the operation connects its
 * handler before starting the job, and resultOf() reduces the library's error to a status.
 */
#include "KeychainSecureStore.h"

#include "PlatformInfo.h"

#include <qt6keychain/keychain.h>

namespace {

// A missing entry is a success for deletion, since the wanted state already holds, but notFound
// for reading and writing. The error text is filled only for failed.
SecureStore::Result resultOf(const QKeychain::Job &job, bool missingIsSuccess)
{
    SecureStore::Result result;
    switch (job.error()) {
    case QKeychain::NoError:
        result.status = SecureStore::Status::success;
        break;
    case QKeychain::EntryNotFound:
        result.status = missingIsSuccess ? SecureStore::Status::success : SecureStore::Status::notFound;
        break;
    default:
        result.status = SecureStore::Status::failed;
        result.errorText = job.errorString();
        break;
    }
    return result;
}

template<typename JobType>
JobType *makeJob(const QString &service, const QString &account, QObject *parent)
{
    auto *job = new JobType(service, parent);
    // The job deletes itself after finishing, so its data must be taken inside the finished
    // handler.
    job->setAutoDelete(true);
    // Never the library's plaintext file: without a Secret Service the call fails instead.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(const QString &account, QObject *parent)
    : KeychainSecureStore(PlatformInfo::applicationId(), account, parent)
{}

KeychainSecureStore::KeychainSecureStore(const QString &service, const QString &account, QObject *parent)
    : SecureStore(parent)
    , m_service(service)
    , m_account(account)
{}

void KeychainSecureStore::readSecret(Callback done)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(m_service, m_account, this);
    // The store is the connection's context: if it is destroyed first, the callback is never
    // called.
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        Result result = resultOf(*job, false);
        // The secret is copied only on success; otherwise the status alone tells a missing entry
        // from a failure.
        if (result.status == Status::success)
            result.secret = job->textData();
        done(result);
    });
    job->start();
}

void KeychainSecureStore::writeSecret(const QString &secret, Callback done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(m_service, m_account, this);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job, false)); });
    job->start();
}

void KeychainSecureStore::deleteSecret(Callback done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_account, this);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job, true)); });
    job->start();
}
