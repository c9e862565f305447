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
        check();
        if (!m_secrets.contains(key)) {
            co_return std::nullopt;
        }
        co_return m_secrets.value(key);
    }
    QCoro::Task<void> write(QString key, QString secret) override
    {
        check();
        m_secrets.insert(key, secret);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        check();
        m_secrets.remove(key);
        co_return;
    }

    QMap<QString, QString> m_secrets;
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
