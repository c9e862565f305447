/*
 * Runs one profile update at a time and turns its course into messages: progress first, then an
 * error or success. run() checks the profile before it marks itself as running, awaits the update
 * function and reports through the receiver that setReport() installed last. A flag shared with
 * the coroutine tells it after the wait whether the object still exists.
 */
#include "pages/dashboard/NodeSubscriptionUpdate.h"
#include "model/FailureText.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

NodeSubscriptionUpdate::NodeSubscriptionUpdate(const AppLocalizations& texts, Update update)
    : m_texts(texts), m_update(std::move(update))
{ }

NodeSubscriptionUpdate::~NodeSubscriptionUpdate()
{
    *m_alive = false;
}

void NodeSubscriptionUpdate::report(const QString& text, ProxySelectorRules::MessageKind kind)
{
    if (m_report) {
        m_report({text, static_cast<int>(kind)});
    }
}

QCoro::Task<void> NodeSubscriptionUpdate::run(const std::optional<QString>& currentProfileId,
    const QList<Profile>& profiles)
{
    using Kind = ProxySelectorRules::MessageKind;
    if (m_running) {
        co_return;
    }
    const std::optional<QString> id = currentProfileId;
    const std::optional<Profile> profile = id ? Profile::getProfile(profiles, *id) : std::nullopt;
    report(m_texts.updateNodeSubscription(), Kind::progress);
    if (!id) {
        report(m_texts.noFoundSubscription(), Kind::error);
        co_return;
    }
    if (!profile || profile->url.isEmpty()) {
        report(m_texts.disableNodeSubscriptionUpdate(), Kind::error);
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_running = true;
    QString failure;
    bool failed = false;
    try {
        auto updating = m_update(*profile);
        co_await updating;
    } catch (const std::exception&) {
        failed = true;
        // The current exception can only be read inside the handler, so its text is taken here and
        // reported later.
        failure = FailureText::of(std::current_exception(), QString());
    } catch (...) {
        failed = true;
    }
    if (!*alive) {
        co_return;
    }
    // Cleared before the report, so a receiver that asks isRunning() on the last message gets
    // false.
    m_running = false;
    if (failed) {
        report(m_texts.updateNodeSubscriptionError() + QStringLiteral(": ") + failure, Kind::error);
    } else {
        report(m_texts.updateNodeSubscriptionSuccess(), Kind::success);
    }
}

}  // namespace veskar
