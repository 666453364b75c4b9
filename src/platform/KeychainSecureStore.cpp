#include "KeychainSecureStore.h"

#include "PlatformInfo.h"

#include <QTimer>
#include <qt6keychain/keychain.h>
#include <utility>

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

// The first job loads the Secret Service library and opens its bus connection, several milliseconds of
// work on this thread. A job therefore begins on a later turn of the event loop, behind the work queued
// before it; the jobs keep their order among themselves.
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
    begin(job);
}

void KeychainSecureStore::writeSecret(const QString &secret, Callback done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(m_service, m_account, this);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job, false)); });
    begin(job);
}

void KeychainSecureStore::deleteSecret(Callback done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_account, this);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job, true)); });
    begin(job);
}

void KeychainSecureStore::begin(QKeychain::Job *job)
{
    if (m_held)
        m_waiting.append(job);
    else
        startLater(job);
}

void KeychainSecureStore::hold()
{
    m_held = true;
}

void KeychainSecureStore::release()
{
    m_held = false;
    const QList<QPointer<QKeychain::Job>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QKeychain::Job> &job : waiting) {
        if (job)
            startLater(job);
    }
}
