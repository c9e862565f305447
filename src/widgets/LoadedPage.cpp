/*
 * Runs the load cycle of a page: a fetch begins a load, its outcome is recorded in m_load, and
 * showLoad turns that record into the state and text the view shows. Retry and a pull both run the
 * stored m_fetch. When a fetch fails, the exception is kept beside the text made from it, so that
 * the text can be made again after a change of language. Recording and showing are separate steps,
 * and begin and end do both.
 */
#include "widgets/LoadedPage.h"

#include "model/FailureText.h"
#include "widgets/PullToRefresh.h"
#include "widgets/ScrollColumn.h"

#include <QLoggingCategory>
#include <QScrollArea>

namespace veskar {

Q_LOGGING_CATEGORY(lcLoadedPage, "veskar.widgets.loaded")

LoadedPage::LoadedPage(const QString& name, QWidget* content, Bodies bodies, QWidget* parent)
    : LoadStateView(name, content, bodies, parent)
{
    // m_fetch is looked up at the click, so setFetch may come after construction or replace an
    // earlier fetch.
    connect(this, &LoadStateView::retryClicked, this, [this] {
        if (m_fetch) {
            m_fetch();
        }
    });
}

void LoadedPage::setFetch(std::function<void()> fetch)
{
    m_fetch = std::move(fetch);
}

void LoadedPage::setEmptyWhen(std::function<bool()> empty)
{
    m_empty = std::move(empty);
}

void LoadedPage::setErrorText(std::function<QString(const QString&)> text)
{
    m_errorText = std::move(text);
}

PullToRefresh* LoadedPage::addPull(ScrollColumn* column)
{
    return keysHere(new PullToRefresh(column,
                        [this] {
                            if (!m_load.isLoading() && m_fetch) {
                                m_fetch();
                            }
                        }),
        column);
}

PullToRefresh* LoadedPage::addPull(QScrollArea* area)
{
    return keysHere(new PullToRefresh(area,
                        [this] {
                            if (!m_load.isLoading() && m_fetch) {
                                m_fetch();
                            }
                        }),
        area);
}

PullToRefresh* LoadedPage::keysHere(PullToRefresh* pull, QWidget* list)
{
    // A list this view shows is hidden while the view shows its failure, and the refresh keys
    // are Retry's too then: they belong to the view.
    if (isAncestorOf(list)) {
        pull->setKeyScope(this);
    }
    return pull;
}

QString LoadedPage::phaseName(const QString& emptyName, const QString& contentName) const
{
    switch (state()) {
    case State::loading:
        return QStringLiteral("loading");
    case State::error:
        return QStringLiteral("error");
    case State::empty:
        return emptyName;
    case State::content:
        break;
    }
    return contentName;
}

QString LoadedPage::reasonUnderHeading(const std::exception_ptr& failure)
{
    return FailureText::shown(failure, FailureText::Heading::screen);
}

void LoadedPage::begin()
{
    m_load.start();
    showLoad();
}

// Only records the reason; the view turns to it at the next showLoad, which end() runs.
void LoadedPage::fail(const QString& reason)
{
    m_load.fail(reason);
}

void LoadedPage::end()
{
    m_load.finish();
    showLoad();
}

void LoadedPage::failed(const std::exception_ptr& error, const ReasonOf& reasonOf, Failure failure)
{
    const QString reason = reasonOf
        ? reasonOf(error)
        : FailureText::shown(error, FailureText::Heading::failure, FailureText::Prefix::kept);
    // Without an emptiness test the page counts as having content, so a quiet failure then leaves
    // the view as it was.
    const bool empty = m_empty && m_empty();
    if (failure == Failure::quietOverContent && !empty) {
        qCInfo(lcLoadedPage) << objectName() << "keeps what it shows; loading it again failed:" << reason;
    } else {
        m_load.fail(reason);
        // Kept together with the recorded reason, which currentReason compares before it trusts
        // the exception.
        m_failure = error;
        m_reasonOf = reasonOf;
        m_failureReason = reason;
    }
    end();
}

QString LoadedPage::currentReason() const
{
    const QString recorded = errorReason();
    // A reason recorded through fail() differs from the one made from m_failure, so it is returned
    // as it stands instead of being replaced by the text of an older exception.
    if (!m_failure || !m_load.error() || recorded != m_failureReason) {
        return recorded;
    }
    return m_reasonOf ? m_reasonOf(m_failure)
                      : FailureText::shown(m_failure, FailureText::Heading::failure, FailureText::Prefix::kept);
}

void LoadedPage::retranslate()
{
    LoadStateView::retranslate();
    if (state() == State::error) {
        showLoad();
    }
}

bool LoadedPage::showLoad()
{
    const bool empty = m_empty && m_empty();
    const QString reason = currentReason();
    const State phase = m_load.phase(empty);
    // The text function runs in whatever phase the load is, with an empty reason when no failure
    // is recorded.
    setState(phase, m_errorText ? m_errorText(reason) : reason);
    return phase == State::content;
}

}  // namespace veskar
