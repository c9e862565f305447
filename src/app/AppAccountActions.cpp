#include "app/AppAccountActions.h"

#include "app/Application.h"
#include "pages/dashboard/ProxySelectorRules.h"
#include "panel/AppFlowController.h"
#include "panel/PaymentSuccessNotifier.h"
#include "panel/SavedCredentials.h"
#include "state/AppController.h"
#include "state/StateSelectors.h"
#include "state/UrlLauncher.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veskar {

bool AppAccountActions::has(AccountEntry entry) const
{
    return m_openers.contains(entry);
}

void AppAccountActions::open(AccountEntry entry, QWidget* context)
{
    const auto found = m_openers.find(entry);
    if (found != m_openers.end()) {
        found->second(context);
    }
}

void AppAccountActions::openPlans()
{
    QList<PageLabel> labels;
    for (const NavigationItem& item : m_application.selectors().homeState.value().navigationItems) {
        labels.append(item.label);
    }
    if (const std::optional<int> index = ProxySelectorRules::plansPageIndex(labels)) {
        m_application.controller().toPage(*index);
    }
}

void AppAccountActions::openPlanDetail(QWidget* context, qint64 planId)
{
    if (m_planDetail) {
        m_planDetail(context, planId);
        return;
    }
    openPlans();
}

bool AppAccountActions::openLink(const QUrl& url)
{
    // The launcher opens web links only and logs what it refuses.
    return m_application.urlLauncher().launch(url);
}

bool AppAccountActions::copyText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    return true;
}

QCoro::Task<bool> AppAccountActions::confirmWarning(QWidget* context, QString title, QString message,
    QString confirmText)
{
    Navigator* navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!navigator) {
        co_return false;
    }
    auto asking = MessageDialog::showMessage(*navigator, title, message, true, confirmText, true);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
}

void AppAccountActions::notifyPaymentSuccess()
{
    m_application.payments().notifyPaymentSuccess();
}

QCoro::Task<void> AppAccountActions::forgetStoredPassword()
{
    auto forgetting = m_application.credentials().forgetPassword();
    co_await std::move(forgetting);
}

QCoro::Task<void> AppAccountActions::logout()
{
    auto leaving = m_application.flow().logout();
    co_await std::move(leaving);
}

void AppAccountActions::log(const QString& text)
{
    m_application.controller().log(text);
}

}  // namespace veskar
