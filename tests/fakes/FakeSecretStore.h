/*
 * Keeps secrets in a public map, so a test can seed or inspect them without a coroutine. Reading,
 * writing and removing all pass one shared check first, so a call that fails has not touched the
 * map.
 */
#pragma once

#include "platform/SecretStore.h"

#include <QMap>

#include <stdexcept>

namespace veskar {

/// An in-memory secret store; `failing` makes every call throw as an unavailable store does.
class FakeSecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // A throw here happens inside the coroutine body, so the caller meets it on awaiting the
        // task.
        check();
        if (!secrets.contains(key)) {
            co_return std::nullopt;
        }
        co_return secrets.value(key);
    }
    QCoro::Task<void> write(QString key, QString secret) override
    {
        check();
        secrets.insert(key, secret);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        check();
        secrets.remove(key);
        co_return;
    }

    QMap<QString, QString> secrets;
    bool failing = false;

private:
    void check() const
    {
        if (failing) {
            throw std::runtime_error("secret store unavailable");
        }
    }
};

}  // namespace veskar
