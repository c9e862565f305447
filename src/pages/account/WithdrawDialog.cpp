/*
 * Collects a payout method and an account and files the withdrawal through the panel. submit()
 * refuses a blank account with a message; otherwise it passes the request to the base class's
 * send() with the text for a failure. No amount is asked for or sent.
 */
#include "pages/account/WithdrawDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/account/AccountPanel.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace veskar {

WithdrawDialog::WithdrawDialog(AccountPanel& panel, ScreenServices& services, qint64 balanceCents,
    const QStringList& methods, QWidget* parent)
    : CommissionDialog(services, balanceCents, QStringLiteral("withdraw"), parent), m_panel(panel)
{
    m_methodLabel = new PlainLabel;
    fields()->addWidget(m_methodLabel);
    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("withdrawMethod"));
    m_method->addItems(methods);
    m_method->setCurrentIndex(0);
    fields()->addWidget(m_method);
    m_accountLabel = new PlainLabel;
    fields()->addWidget(m_accountLabel);
    m_account = new QLineEdit;
    m_account->setObjectName(QStringLiteral("withdrawAccount"));
    fields()->addWidget(m_account);
    retranslate();
    applyTheme();
}

QCoro::Task<void> WithdrawDialog::submit()
{
    const AppLocalizations& t = appLocalizations();
    // Trimming comes before the empty test, so an account of spaces only is refused. Both strings
    // are locals of the coroutine: they live until the request ends, and later edits in the fields
    // do not change them.
    const QString account = m_account->text().trimmed();
    const QString method = m_method->currentText();
    // The method is not tested here; the constructor's condition of at least one method ensures
    // that a row is chosen.
    if (account.isEmpty()) {
        services().snack(this, t.pleaseInputCollectionAccount());
        co_return;
    }
    auto submitting = m_panel.submitWithdraw(account, method);
    auto sending = send(std::move(submitting), t.withdrawFailed());
    co_await std::move(sending);
}

void WithdrawDialog::setFieldsEnabled(bool enabled)
{
    m_method->setEnabled(enabled);
}

void WithdrawDialog::retranslate()
{
    const AppLocalizations& t = appLocalizations();
    setTexts(t.withdraw(), t.confirmWithdraw());
    m_methodLabel->setText(t.collectionMethod());
    m_accountLabel->setText(t.collectionAccount());
}

}  // namespace veskar
