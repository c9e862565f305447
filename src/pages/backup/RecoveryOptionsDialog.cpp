#include "pages/backup/RecoveryOptionsDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/ListItem.h"
#include "widgets/MessageDialog.h"

#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr int kOptionsWidth = 250;

}  // namespace

RecoveryOptionsDialog::RecoveryOptionsDialog(QWidget* parent) : DialogOf({}, nullptr, parent)
{
    setObjectName(QStringLiteral("recoveryOptionsDialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_profiles = new ListItem;
    m_profiles->setObjectName(QStringLiteral("recoveryProfilesRow"));
    m_all = new ListItem;
    m_all->setObjectName(QStringLiteral("recoveryAllRow"));
    for (ListItem* row : {m_profiles, m_all}) {
        row->setTappable(true);
        column->addWidget(row);
    }
    connect(m_profiles, &ListItem::tapped, this, [this] { finish(RecoveryOption::onlyProfiles); });
    connect(m_all, &ListItem::tapped, this, [this] { finish(RecoveryOption::all); });
    setContent(content);
    setContentWidth(kOptionsWidth);
    retranslate();
}

QCoro::Task<std::optional<RecoveryOption>> RecoveryOptionsDialog::ask(QWidget* context)
{
    return openDialog(context, new RecoveryOptionsDialog, MessageDialog::formOptions());
}

void RecoveryOptionsDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(texts.recovery());
    m_profiles->setTitle(texts.recoveryProfiles());
    m_all->setTitle(texts.recoveryAll());
}

}  // namespace veskar
