#pragma once

#include "widgets/LoadStateView.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QScrollArea;

namespace veskar {

class PullToRefresh;
class ScrollColumn;

/// The loading part of a screen that shows panel data: the view of `LoadStateView` together
/// with the `LoadState` it shows, the fetch that Retry, the empty view's action, a pull and F5
/// run, and the steps every fetch takes (start, wait, record a failure, end, show). The screen
/// keeps its data and says how to tell whether it is empty; this keeps the rest.
///
/// ```cpp
/// m_view = new LoadedPage(QStringLiteral("ticketList"), scroll);
/// m_view->setFetch([this] { fetchTickets(); });
/// m_view->setEmptyWhen([this] { return m_tickets.isEmpty(); });
/// m_view->setKeepsContentWhileLoading(true);   // a reload keeps the tickets on screen
/// m_view->addPull(scroll);
///
/// QCoro::Task<> TicketListPage::fetchTickets()
/// {
///     QPointer<TicketListPage> self(this);
///     auto fetching = m_view->fetched(m_context.panel.fetchTickets());
///     std::optional<QList<Ticket>> tickets = co_await std::move(fetching);
///     if (!self || !tickets) {
///         co_return;   // the failure is on screen already
///     }
///     m_tickets = *tickets;
///     rebuildCards();
///     m_view->end();
/// }
/// ```
class LoadedPage : public LoadStateView {
    Q_OBJECT
public:
    /// What a failed fetch does when the screen already shows content: shows the failure in its
    /// place, or (a quiet reload) leaves the content as it was.
    enum class Failure { shown, quietOverContent };

    /// The view takes the content; a load is under way from the start.
    LoadedPage(const QString& name, QWidget* content, Bodies bodies = Bodies::kept, QWidget* parent = nullptr);

    /// What Retry, the empty view's action, a pull and the refresh keys run.
    void setFetch(std::function<void()> fetch);
    /// Whether the data the screen holds is empty; asked each time the view is shown.
    void setEmptyWhen(std::function<bool()> empty);
    /// The failure's text as shown, made from its recorded reason each time the view is shown
    /// (so that it follows a change of language); the reason alone by default.
    void setErrorText(std::function<QString(const QString& reason)> text);
    /// A pull down at the top of `column` (and F5, Ctrl+R, also while the view shows a failure in
    /// the column's place) fetches again, unless a load is under way.
    PullToRefresh* addPull(ScrollColumn* column);
    PullToRefresh* addPull(QScrollArea* area);

    const LoadState& load() const { return m_load; }
    bool isLoading() const { return m_load.isLoading(); }
    /// What the view shows, named for tests: "loading", "error", or the screen's names for the
    /// empty view and the content.
    QString phaseName(const QString& emptyName, const QString& contentName) const;
    /// The recorded failure's reason, empty without one.
    QString errorReason() const { return m_load.error().value_or(QString()); }

    /// A load begins: the view turns to it.
    void begin();
    /// Records the failure of the load under way.
    void fail(const QString& reason);
    /// The load ends: the view shows its outcome.
    void end();
    /// The failure is no longer shown (the data came in by another way); `showLoad` shows it.
    void clearError() { m_load.clearError(); }
    /// Shows the state as it stands (after the screen's data changed by another way); whether
    /// that is the content, loaded, so that the screen builds it.
    bool showLoad();

    /// What a screen makes of a failure: its reason as shown.
    using ReasonOf = std::function<QString(const std::exception_ptr&)>;
    /// The reason of a screen that puts its own heading before a failure (`setErrorText`), by the
    /// one rule for a failure's text (`FailureText::shown`); the default one follows no heading.
    static QString reasonUnderHeading(const std::exception_ptr& failure);

    /// Runs one fetch: begins a load, waits for `fetch` and gives its value. A failure gives
    /// none, and the load has then ended with the reason `reasonOf` makes of it (by default the
    /// failure's full text, "Exception: " kept, by `FailureText::shown`), or, quiet over content, with the content as
    /// it was. With a value the load is still under way: the screen takes the value and calls
    /// `end()`. Nothing when this view went away meanwhile.
    template<class T>
    QCoro::Task<std::optional<T>> fetched(QCoro::Task<T> fetch, ReasonOf reasonOf = {},
        Failure failure = Failure::shown);

protected:
    /// A failure on show is told again in the new language: its heading and, for a failed fetch,
    /// its reason, made again from the failure.
    void retranslate() override;

private:
    void failed(const std::exception_ptr& error, const ReasonOf& reasonOf, Failure failure);
    PullToRefresh* keysHere(PullToRefresh* pull, QWidget* list);
    /// The recorded failure's reason in the language now shown.
    QString currentReason() const;

    LoadState m_load;
    /// The failed fetch behind the recorded reason, and what made that reason, so that the
    /// reason follows a change of language; none once the load records another reason.
    std::exception_ptr m_failure;
    ReasonOf m_reasonOf;
    QString m_failureReason;
    std::function<void()> m_fetch;
    std::function<bool()> m_empty;
    std::function<QString(const QString&)> m_errorText;
};

template<class T>
QCoro::Task<std::optional<T>> LoadedPage::fetched(QCoro::Task<T> fetch, ReasonOf reasonOf, Failure failure)
{
    QPointer<LoadedPage> self(this);
    const Failure onFailure = failure;
    begin();
    std::exception_ptr error;
    std::optional<T> value;
    try {
        value = co_await std::move(fetch);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return std::nullopt;
    }
    if (error) {
        failed(error, reasonOf, onFailure);
        co_return std::nullopt;
    }
    co_return value;
}

}  // namespace veskar
