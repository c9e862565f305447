/*
 * Passes the controller's loading and page-switch requests to the current home page, and copes
 * with there being none. A loading task still runs without a page, while a page switch is dropped
 * and not remembered.
 */
#include "app/HomeLoading.h"

#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "widgets/CommonScaffold.h"

namespace veskar {
namespace {

// Without a home page the task runs on its own; its failure only makes the answer false.
QCoro::Task<bool> homeLoadingPlainRun(const std::function<QCoro::Task<void>()>& task)
{
    // The reference names loadingRun's own parameter, which is gone once that function returns;
    // the copy keeps the callable and its captures alive across suspensions.
    const std::function<QCoro::Task<void>()> held = task;
    try {
        QCoro::Task<void> running = held();
        co_await std::move(running);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

}  // namespace

bool HomeLoading::isMounted() const
{
    // A page that exists but is hidden counts as not mounted.
    return m_page && m_page->isVisible();
}

QCoro::Task<bool> HomeLoading::loadingRun(std::function<QCoro::Task<void>()> task, QString title)
{
    if (!m_page)
        return homeLoadingPlainRun(task);
    return m_page->scaffold()->loadingRun(task(), title);
}

void HomeLoading::jumpToPage(int index)
{
    if (m_page)
        m_page->pageView()->jumpToPage(index);
}

void HomeLoading::animateToPage(int index, std::chrono::milliseconds duration)
{
    if (m_page)
        m_page->pageView()->animateToPage(index, duration);
}

}  // namespace veskar
