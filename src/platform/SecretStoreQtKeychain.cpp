#include "platform/SecretStoreQtKeychain.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <stdexcept>

namespace veskar {

namespace {

/// Starts the job and waits until it has finished (some back ends finish inside start()). A
/// store that does not answer in time is a failure, never an empty answer.
QCoro::Task<void> runKeychainJob(QKeychain::Job& job, std::chrono::milliseconds timeout)
{
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&done] { done = true; });
    job.start();
    if (!done) {
        const auto finished = co_await qCoro(&job, &QKeychain::Job::finished, timeout);
        if (!finished) {
            throw std::runtime_error("secret store did not answer");
        }
    }
}

// Every job works on the application's entry under the key, and never falls back to storing
// the secret in plain text.
void prepareKeychainJob(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
}

[[noreturn]] void failKeychainJob(const char* what, const QKeychain::Job& job)
{
    // The error text names the store's problem, never the secret.
    throw std::runtime_error(std::string(what) + ": " + job.errorString().toStdString());
}

}  // namespace

SecretStoreQtKeychain::SecretStoreQtKeychain(QString service, std::chrono::milliseconds timeout)
    : NamedSecretStore(std::move(service), timeout)
{ }

QCoro::Task<std::optional<QString>> SecretStoreQtKeychain::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    prepareKeychainJob(job, key);
    co_await runKeychainJob(job, m_timeout);
    if (job.error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job.error() != QKeychain::NoError) {
        failKeychainJob("secret store read failed", job);
    }
    co_return job.textData();
}

QCoro::Task<void> SecretStoreQtKeychain::write(QString key, QString secret)
{
    QKeychain::WritePasswordJob job(m_service);
    prepareKeychainJob(job, key);
    job.setTextData(secret);
    co_await runKeychainJob(job, m_timeout);
    if (job.error() != QKeychain::NoError) {
        failKeychainJob("secret store write failed", job);
    }
}

QCoro::Task<void> SecretStoreQtKeychain::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    prepareKeychainJob(job, key);
    co_await runKeychainJob(job, m_timeout);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        failKeychainJob("secret store remove failed", job);
    }
}

}  // namespace veskar
