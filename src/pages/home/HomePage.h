#pragma once

#include "control/HomeState.h"
#include "pages/home/HomeContext.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace veskar {

class CommonNavigationBar;
class CommonScaffold;
class HomePageView;
class Snackbar;

/// The signed-in user's home: the navigation (a bottom bar in narrow windows, a rail
/// otherwise), the current page's title and the pages of the navigation, of which one is in
/// view. A new home page starts the managed subscription's synchronisation, and each
/// completed payment refreshes the account.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(HomeContext context, QWidget* parent = nullptr);
    ~HomePage() override;

    CommonScaffold* scaffold() const { return m_scaffold; }
    CommonNavigationBar* navigationBar() const { return m_bar; }
    HomePageView* pageView() const { return m_view; }
    Snackbar* snackBar() const { return m_snack; }

    /// Moves to the page at an index of the current navigation list (through the context's
    /// page switch when it has one).
    void toPage(int index, bool animate = false);

signals:
    /// The entry synchronisation has ended (shown or not).
    void entryFinished();
    /// The refresh after a payment has ended.
    void paymentRefreshFinished();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void updatePageController(const QList<NavigationItem>& items);
    void followCurrentLabel();
    void showError(const QString& text);
    QCoro::Task<void> importConfig();
    QCoro::Task<void> handlePaymentSuccess();
    QCoro::Task<void> refreshUserInfoAfterPayment();

    HomeContext m_context;
    CommonScaffold* m_scaffold;
    HomePageView* m_view;
    Snackbar* m_snack;
    CommonNavigationBar* m_bar = nullptr;
    std::optional<bool> m_barIsBottom;
    std::optional<int> m_seenIndex;
    QList<NavigationItem> m_items;
    bool m_followQueued = false;
};

}  // namespace veskar
