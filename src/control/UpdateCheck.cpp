/*
 * Finds out whether a newer release exists and leads the user to its download. The start-up and
 * the manual check both resolve the release document's address, have it fetched and compared, and
 * pass a newer release on to the dialog step, which tries several links in turn once the user
 * confirms. Errors on the way become a status, an empty value or a failure text instead of leaving
 * as exceptions. The collaborators are borrowed by reference or pointer, so they must outlive the
 * object and its running tasks.
 */
#include "control/UpdateCheck.h"

#include "control/GlobalState.h"
#include "control/LoadingIndicator.h"
#include "control/ReleaseVersion.h"
#include "control/UpdatePrompts.h"
#include "control/UpdateSource.h"
#include "control/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"

#include <QRegularExpression>

#include <exception>
#include <memory>
#include <stdexcept>

namespace veskar {
namespace {

std::optional<QString> textAt(const OrderedJson& object, const char* key)
{
    if (const OrderedJson* value = json::field(object, key)) {
        return json::textForm(*value);
    }
    return std::nullopt;
}

// Takes out every lower-case v, so "v1.4.0" and "1.4.0" compare as the same version.
QString withoutV(QString version)
{
    return version.remove(QLatin1Char('v')).trimmed();
}

}  // namespace

UpdateCheck::UpdateCheck(const GlobalState& state, UpdateSource& source, UpdatePrompts& prompts,
    LoadingIndicator* loading, Settings settings)
    : m_state(state), m_source(source), m_prompts(prompts), m_loading(loading), m_settings(std::move(settings))
{ }

UpdateCheck::UpdateCheck(const GlobalState& state, UpdateSource& source, UpdatePrompts& prompts,
    LoadingIndicator* loading)
    : UpdateCheck(state, source, prompts, loading, Settings())
{ }

QCoro::Task<std::optional<QString>> UpdateCheck::resolveUpdateUrl()
{
    try {
        // A loaded configuration whose address is blank counts as none, and the links are fetched
        // again.
        if (const std::optional<UpdateSource::Links> loaded = m_source.loadedLinks()) {
            if (const QString url = loaded->updateUrl.trimmed(); !url.isEmpty()) {
                co_return url;
            }
        }
        auto fetching = m_source.fetchLinks(m_settings.configTimeout);
        const UpdateSource::Links links = co_await fetching;
        const QString url = links.updateUrl.trimmed();
        co_return url.isEmpty() ? std::nullopt : std::optional(url);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<UpdateCheckResult> UpdateCheck::checkForUpdate(const QString& url)
{
    // Copied before the first suspension, because `url` is a reference and the caller's string
    // need not live as long as the fetch.
    const QString address = url.trimmed();
    if (address.isEmpty()) {
        // A default result has the status `failed`, so each early return below reports a failed
        // check.
        co_return UpdateCheckResult{};
    }
    std::optional<OrderedJson> release;
    try {
        auto fetching = m_source.fetchRelease(address);
        release = co_await fetching;
    } catch (const std::exception&) {
        co_return UpdateCheckResult{};
    }
    // Anything but a release document is a failed check, never "up to date".
    if (!release || !release->is_object()) {
        co_return UpdateCheckResult{};
    }
    try {
        // "version" wins over "tag_name", which is read only when "version" gives no text at all.
        // A version that is present but blank ends as a failed check.
        const std::optional<QString> remote =
            textAt(*release, "version") ? textAt(*release, "version") : textAt(*release, "tag_name");
        if (!remote || remote->trimmed().isEmpty()) {
            co_return UpdateCheckResult{};
        }
        // Zero or less covers an older remote release too: 1.3.0 offered to an installed 1.4.0
        // counts as up to date.
        if (ReleaseVersion::compare(withoutV(*remote), withoutV(m_state.packageVersion())) <= 0) {
            co_return UpdateCheckResult{UpdateCheckStatus::upToDate, std::nullopt};
        }
        OrderedJson completed = *release;
        // The dialog reads "tag_name" and "body", so they are filled from their alternatives: a
        // lone "version" of 1.4.0 gives the tag "v1.4.0".
        if (!completed.contains("tag_name") && completed.contains("version")) {
            completed["tag_name"] = "v" + json::str(json::textForm(completed["version"]));
        }
        if (!completed.contains("body") && completed.contains("changelog")) {
            completed["body"] = completed["changelog"];
        }
        // Comes after the changelog step, so the general text is used only when the release brings
        // no notes of either kind.
        if (!completed.contains("body")) {
            completed["body"] = json::str(appLocalizations().newVersionAvailable());
        }
        co_return UpdateCheckResult{UpdateCheckStatus::updateAvailable, std::move(completed)};
    } catch (const std::exception&) {
        co_return UpdateCheckResult{};
    }
}

QCoro::Task<void> UpdateCheck::autoCheckUpdate()
{
    if (!m_state.config().appSetting.autoCheckUpdate) {
        co_return;
    }
    auto resolving = resolveUpdateUrl();
    const std::optional<QString> url = co_await resolving;
    // Without an address the empty string makes the check return `failed` before anything is
    // fetched.
    const QString address = url.value_or(QString());
    auto checking = checkForUpdate(address);
    const UpdateCheckResult result = co_await checking;
    // The other two statuses end silently here, and `handleError` stays false so that trouble in
    // the dialog step is silent as well.
    if (result.status == UpdateCheckStatus::updateAvailable) {
        auto handling = checkUpdateResultHandle(result.release);
        co_await handling;
    }
}

QCoro::Task<void> UpdateCheck::checkUpdate()
{
    auto resolving = resolveUpdateUrl();
    const std::optional<QString> url = co_await resolving;
    const QString address = url.value_or(QString());
    // Shared with the task run under the indicator, which writes into it. It starts as `failed`,
    // so a run that ends without writing a result is reported as a failure.
    auto result = std::make_shared<UpdateCheckResult>();
    const AppLocalizations& texts = appLocalizations();
    // Without a mounted indicator the same check runs directly, and the code below sees no
    // difference.
    if (m_loading && m_loading->isMounted()) {
        auto loading =
            m_loading->loadingRun([this, address, result] { return checkInto(address, result); }, texts.checkUpdate());
        co_await loading;
    } else {
        auto checking = checkForUpdate(address);
        *result = co_await checking;
    }
    switch (result->status) {
    case UpdateCheckStatus::updateAvailable: {
        auto handling = checkUpdateResultHandle(result->release, true);
        co_await handling;
        break;
    }
    case UpdateCheckStatus::upToDate: {
        auto showing = m_prompts.showMessage(texts.checkUpdate(), texts.checkUpdateError(), true, QString());
        co_await showing;
        break;
    }
    case UpdateCheckStatus::failed: {
        // An address that was found means the document behind it was the problem; otherwise the
        // search for the address already failed.
        const QString reason = url ? texts.failureNoReleaseDocument() : texts.failureNoUpdateAddress();
        auto showing = showFailure(reason);
        co_await showing;
        break;
    }
    }
}

// Takes its parameters by value so that they live in the coroutine's own frame; the lambda that
// starts it may be gone while the check is still suspended.
QCoro::Task<void> UpdateCheck::checkInto(QString address, std::shared_ptr<UpdateCheckResult> result)
{
    auto checking = checkForUpdate(address);
    *result = co_await checking;
}

QCoro::Task<void> UpdateCheck::showFailure(QString text)
{
    const AppLocalizations& texts = appLocalizations();
    const QString message = texts.updateInfoProcessingFailedWithError(FailureText::withoutExceptionPrefix(text));
    auto showing = m_prompts.showMessage(texts.checkUpdate(), message, true, QString());
    co_await showing;
}

QCoro::Task<void> UpdateCheck::checkUpdateResultHandle(const std::optional<OrderedJson>& release, bool handleError)
{
    const AppLocalizations& texts = appLocalizations();
    if (!release) {
        if (handleError) {
            auto showing = m_prompts.showMessage(texts.checkUpdate(), texts.checkUpdateError(), true, QString());
            co_await showing;
        }
        co_return;
    }
    // Copied before the dialog suspends this coroutine, since `release` is a reference to the
    // caller's value.
    const OrderedJson document = *release;
    // C++ allows no `co_await` inside a catch block, so the handler only stores the text and the
    // dialog is shown after it.
    std::optional<QString> failure;
    try {
        // `checkForUpdate` fills these fields, but a document handed in by another caller may lack
        // them, hence the fallbacks.
        const QString tag = textAt(document, "tag_name").value_or(texts.newVersion());
        const QString notes = textAt(document, "body").value_or(texts.newVersionAvailable());
        const std::optional<QString> download = textAt(document, "download_url");
        QStringList lines;
        try {
            lines = ReleaseVersion::notesLines(notes, texts.newVersionAvailable());
        } catch (const std::exception&) {
            // Notes that cannot be split are shown whole, as a single list item, instead of
            // failing the dialog.
            lines = {notes};
        }
        QString message = tag + QStringLiteral(" (Windows) \n") + QLatin1Char('\n');
        for (const QString& line : lines) {
            message += QStringLiteral("- ") + line + QStringLiteral(" \n");
        }
        auto asking = m_prompts.showMessage(texts.discoverNewVersion(), message, true, texts.goDownload());
        const std::optional<bool> answer = co_await asking;
        // Both cancel (false) and a dismissed dialog (nothing) end here; only an explicit true
        // goes on to the links.
        if (answer != true) {
            co_return;
        }
        // Only links already loaded are used, without a new fetch. When there are none, a relative
        // download link has no base and the web page step is skipped.
        const std::optional<UpdateSource::Links> links = m_source.loadedLinks();
        const std::optional<QUrl> base = links ? normalizeExternalUri(links->updateUrl) : std::nullopt;
        const std::optional<QUrl> page = links ? normalizeExternalUri(links->hostSource) : std::nullopt;
        const std::optional<QUrl> target = normalizeExternalUri(download, base);
        // The order is the release's own link, the configured web page, then the fixed download
        // page. Each is tried only if those before it did not open, and the snackbar appears only
        // when all have failed.
        bool opened = target && tryLaunchExternalUri(*target);
        if (!opened && page) {
            opened = tryLaunchExternalUri(*page);
        }
        if (!opened) {
            opened = tryLaunchExternalUri(m_settings.fallbackDownloadPage);
        }
        if (!opened) {
            m_prompts.showSnackbar(texts.unableToOpenLink(), m_settings.snackbarDuration);
        }
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (failure && handleError) {
        auto showing = showFailure(*failure);
        co_await showing;
    }
}

std::optional<QUrl> UpdateCheck::normalizeExternalUri(const std::optional<QString>& text,
    const std::optional<QUrl>& base)
{
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString t = text->trimmed();
    QUrl url(t.startsWith(QLatin1String("www.")) ? QStringLiteral("https://") + t : t, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    static const QRegularExpression plainName(QStringLiteral("^[a-zA-Z0-9._~-]+$"));
    // The pattern also lets a bare word such as "setup", with no slash or dot, count as a path.
    const bool looksLikePath = t.startsWith(QLatin1Char('/')) || t.contains(QLatin1Char('/')) ||
        t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('?')) || t.contains(QLatin1Char('#')) ||
        plainName.match(t).hasMatch();
    // Tried before the https guess below, so with a base "files/app.exe" is a path under that base
    // and not a host called "files".
    if (url.scheme().isEmpty() && looksLikePath && base && !base->scheme().isEmpty()) {
        url = base->resolved(url);
    }
    // Still no scheme: text with a dot is taken as a host name and gets https, while a leading
    // slash rules that out, since such text names no host.
    if (url.scheme().isEmpty() && !t.contains(QLatin1Char(' ')) && t.contains(QLatin1Char('.')) &&
        !t.startsWith(QLatin1Char('/'))) {
        const QUrl withScheme(QStringLiteral("https://") + t, QUrl::StrictMode);
        if (withScheme.isValid()) {
            url = withScheme;
        }
    }
    // Any scheme passes here; the limit to web links is applied when the address is opened.
    return url.scheme().isEmpty() ? std::nullopt : std::optional(url);
}

bool UpdateCheck::tryLaunchExternalUri(const QUrl& url)
{
    // Release documents come from outside: only web pages are opened, never files or programs.
    if (!UrlLauncher::isWebLink(url)) {
        return false;
    }
    // An exception counts as "not opened", so the caller goes on to its next link instead of
    // abandoning the rest.
    try {
        return m_prompts.openExternal(url);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace veskar
