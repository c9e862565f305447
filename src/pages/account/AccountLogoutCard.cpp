/*
 * Builds a card with a heading, an icon and a button, and runs the sign-out from the button's
 * click. The click starts a coroutine that asks for confirmation through the screen services and,
 * on a yes, hands over to the account actions. Texts and colours are set apart from the layout, so
 * a language or theme change can set them again.
 */
#include "pages/account/AccountLogoutCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

AccountLogoutCard::AccountLogoutCard(const AccountContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("logoutCard"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* icon = new IconView(QStringLiteral("logout"));
    icon->setColor([](const Theme& t) { return t.colorScheme().error; });
    m_logoutHeading = PlainLabel::named(QStringLiteral("accountManagementLabel"));
    heading->addWidget(m_logoutHeading);
    heading->addStretch();
    heading->addWidget(icon);
    column->addLayout(heading);
    m_logout = new QPushButton;
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    column->addWidget(m_logout);
    // The returned task is dropped: a QCoro task starts at once and runs on without being awaited.
    connect(m_logout, &QPushButton::clicked, this, [this] { handleLogout(); });
    // Both calls use the heading and the button, so they come after both are made.
    retranslate();
    applyTheme();
}

QCoro::Task<void> AccountLogoutCard::handleLogout()
{
    QPointer<AccountLogoutCard> self(this);
    const AppLocalizations& t = appLocalizations();
    const QString title = t.logout();
    const QString question = t.logoutConfirm();
    auto asking =
        m_context.services.confirm(this, title, question, t.confirmLogout(), ScreenServices::ConfirmLook::warning);
    const bool yes = co_await std::move(asking);
    // The card may be destroyed while the question is open, so `self` is checked before
    // `m_context` is read again.
    if (!self || !yes) {
        co_return;
    }
    // No member is touched after this wait, so the card may go during the sign-out.
    auto leaving = m_context.actions.logout();
    co_await std::move(leaving);
}

void AccountLogoutCard::applyTheme()
{
    ColorExtension::setTextColour(m_logoutHeading, theme().colorScheme().onSurfaceVariant);
    m_logout->setProperty("containerColor", theme().colorScheme().error);
    m_logout->setProperty("contentColor", theme().colorScheme().onError);
}

void AccountLogoutCard::retranslate()
{
    const AppLocalizations& t = appLocalizations();
    m_logoutHeading->setText(t.accountManagement());
    m_logout->setText(t.logout());
}

}  // namespace veskar
