/*
 * Offers a confirmed reset from a button that starts hidden on the page and moves to the
 * scaffold's title bar on install. The action is a child of the page and goes away with it.
 */
#include "pages/settings/core/CoreResetAction.h"

#include "l10n/AppLocalizations.h"
#include "widgets/BuildContextExtension.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/ScreenServices.h"

#include <QPointer>

namespace veskar {

CoreResetAction::CoreResetAction(QWidget* page, ScreenServices& services, std::function<void()> reset)
    : QObject(page), m_page(page), m_services(services), m_reset(std::move(reset)),
      // Kept on the page, hidden, until a scaffold takes it.
      m_button(new IconButton(QStringLiteral("replay"), page))
{
    m_button->setObjectName(QStringLiteral("resetButton"));
    m_button->hide();
    connect(m_button, &IconButton::clicked, this, [this] { ask(); });
    retranslate();
}

void CoreResetAction::install()
{
    // A scaffold that took the button has become its parent, so later calls stop here. Without a
    // scaffold the button stays on the page and the next show tries again.
    if (m_button->parentWidget() != m_page) {
        return;
    }
    if (CommonScaffold* scaffold = BuildContextExtension::commonScaffoldState(m_page)) {
        scaffold->setActions({m_button});
        m_button->show();
    }
}

void CoreResetAction::retranslate()
{
    m_button->setToolTip(appLocalizations().reset());
}

QCoro::Task<> CoreResetAction::ask()
{
    // The page, and this action with it, can be destroyed while the question is open. The guard
    // lives in the coroutine and is checked before any member is touched again.
    QPointer<CoreResetAction> self(this);
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_services.confirm(m_page, texts.reset(), texts.resetTip());
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    m_reset();
}

}  // namespace veskar
