#include "KeychainSecureStore.h"

#include "PlatformInfo.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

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
    job->setAutoDelete(true);
    // Never the library's plaintext file: without a Secret Service the call fails instead.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// The first job loads the Secret Service library and opens its bus connection, several milliseconds of
// work on this thread. A job asked for while the application starts (the key is read when the saved state
// is loaded) therefore begins on a later turn of the event loop, behind the start-up work queued before
// it; the jobs keep their order among themselves.
void startLater(QKeychain::Job *job)
{
    QTimer::singleShot(0, job, [job] { job->start(); });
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
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        Result result = resultOf(*job, false);
        if (result.status == Status::success)
            result.secret = job->textData();
        done(result);
    });
    startLater(job);
}

void KeychainSecureStore::writeSecret(const QString &secret, Callback done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(m_service, m_account, this);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job, false)); });
    startLater(job);
}

void KeychainSecureStore::deleteSecret(Callback done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_account, this);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job, true)); });
    startLater(job);
}
