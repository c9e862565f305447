#pragma once

#include "control/LoadingIndicator.h"
#include "control/PageController.h"

#include <QPointer>

namespace veskar {

class HomePage;

/// The home page of the moment (a new one after every sign-in) as the controller sees it: the
/// loading bar of its scaffold and the switching of its pages.
class HomeLoading final : public LoadingIndicator, public PageController {
public:
    void setPage(HomePage* page) { m_page = page; }
    HomePage* page() const { return m_page; }

    bool isMounted() const override;
    QCoro::Task<bool> loadingRun(std::function<QCoro::Task<void>()> task, QString title) override;
    void jumpToPage(int index) override;
    void animateToPage(int index, std::chrono::milliseconds duration) override;

private:
    QPointer<HomePage> m_page;
};

}  // namespace veskar
