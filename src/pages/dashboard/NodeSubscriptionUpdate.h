#pragma once

#include "l10n/AppLocalizations.h"
#include "model/Profile.h"
#include "pages/dashboard/ProxySelectorRules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veskar {

/// The node selection's manual update of the current profile's subscription, reporting each
/// step as a status message. Only one update runs at a time: a press while one runs joins it.
class NodeSubscriptionUpdate {
public:
    using Update = std::function<QCoro::Task<void>(const Profile& profile)>;
    using Report = std::function<void(const ProxySelectorRules::MessageData& message)>;

    NodeSubscriptionUpdate(const AppLocalizations& texts, Update update);
    ~NodeSubscriptionUpdate();
    NodeSubscriptionUpdate(const NodeSubscriptionUpdate&) = delete;
    NodeSubscriptionUpdate& operator=(const NodeSubscriptionUpdate&) = delete;

    bool isRunning() const { return m_running; }

    /// Updates the current profile, reporting through `report` (which must outlive the run or be
    /// replaced by `setReport`); does nothing while an update runs.
    QCoro::Task<void> run(const std::optional<QString>& currentProfileId, const QList<Profile>& profiles);

    /// Where the messages go (the sheet shown now); an empty function drops them.
    void setReport(Report report) { m_report = std::move(report); }

private:
    void report(const QString& text, ProxySelectorRules::MessageKind kind);

    AppLocalizations m_texts;
    Update m_update;
    Report m_report;
    bool m_running = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
