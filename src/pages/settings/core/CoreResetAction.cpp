#include "pages/settings/core/CoreResetAction.h"

#include "l10n/AppLocalizations.h"
#include "state/AppDialogs.h"
#include "widgets/BuildContextExtension.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"

#include <QPointer>

namespace veskar {

CoreResetAction::CoreResetAction(QWidget* page, AppDialogs& dialogs, std::function<void()> reset)
    : QObject(page), m_page(page), m_dialogs(dialogs), m_reset(std::move(reset)),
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
    QPointer<CoreResetAction> self(this);
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_dialogs.showMessage(texts.reset(), texts.resetTip());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true) {
        co_return;
    }
    m_reset();
}

}  // namespace veskar
