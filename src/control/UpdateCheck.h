#pragma once

#include "model/Json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace veskar {

class GlobalState;
class LoadingIndicator;
class UpdatePrompts;
class UpdateSource;

enum class UpdateCheckStatus { updateAvailable, upToDate, failed };

struct UpdateCheckResult {
    UpdateCheckStatus status = UpdateCheckStatus::failed;
    /// The release with "version", "tag_name" and "body" filled in; only with updateAvailable.
    std::optional<OrderedJson> release;
};

/// The application's update check: at start-up when the setting asks for it, and on demand
/// from the about page. No failure leaves it: a check that fails shows nothing at start-up and
/// nothing but its own dialog on demand. Links open only with http or https.
class UpdateCheck {
public:
    struct Settings {
        /// How long the remote configuration may take when it has to be fetched again.
        std::chrono::milliseconds configTimeout{std::chrono::seconds(60)};
        /// Opened when neither the release's link nor the maker's page could be.
        QUrl fallbackDownloadPage{QStringLiteral("https://www.veskar.net/download")};
        std::chrono::milliseconds snackbarDuration{std::chrono::seconds(3)};
    };

    /// `loading` may be null (no home scaffold in this build).
    UpdateCheck(const GlobalState& state, UpdateSource& source, UpdatePrompts& prompts, LoadingIndicator* loading,
        Settings settings);
    UpdateCheck(const GlobalState& state, UpdateSource& source, UpdatePrompts& prompts, LoadingIndicator* loading);

    /// The start-up check: only when the setting is on, and only a newer release is shown.
    QCoro::Task<void> autoCheckUpdate();
    /// The manual check: under the loading indicator; a newer release, "already the latest
    /// version", or the failure dialog.
    QCoro::Task<void> checkUpdate();
    /// The release dialog and, when confirmed, the download link. With `handleError` a missing
    /// release or a failure is shown.
    QCoro::Task<void> checkUpdateResultHandle(const std::optional<OrderedJson>& release, bool handleError = false);
    /// Never fails: every error gives `failed`.
    QCoro::Task<UpdateCheckResult> checkForUpdate(const QString& url);
    /// The release document's address: the loaded configuration's, else fetched again; nothing
    /// on any failure.
    QCoro::Task<std::optional<QString>> resolveUpdateUrl();

    /// An absolute address from a text that may be relative (to `base`), start with "www." or
    /// lack its scheme; nothing when none can be made.
    static std::optional<QUrl> normalizeExternalUri(const std::optional<QString>& text,
        const std::optional<QUrl>& base = std::nullopt);
    /// Opens the address when its scheme is http or https; false otherwise or when it failed.
    bool tryLaunchExternalUri(const QUrl& url);

private:
    /// Never fails, as `checkForUpdate`.
    QCoro::Task<void> checkInto(QString address, std::shared_ptr<UpdateCheckResult> result);
    QCoro::Task<void> showFailure(QString text);

    const GlobalState& m_state;
    UpdateSource& m_source;
    UpdatePrompts& m_prompts;
    LoadingIndicator* m_loading;
    Settings m_settings;
};

}  // namespace veskar
