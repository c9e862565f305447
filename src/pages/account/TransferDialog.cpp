/*
 * Asks for an amount of commission to move into the balance and sends it through the panel.
 * submit() checks the typed text against the balance given at construction, and either shows a
 * message and stops or hands the checked cents to the base class's send(), together with the text
 * for a failure.
 */
#include "pages/account/TransferDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/account/AccountPanel.h"
#include "pages/account/AccountRules.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace veskar {

TransferDialog::TransferDialog(AccountPanel& panel, ScreenServices& services, qint64 balanceCents, QWidget* parent)
    : CommissionDialog(services, balanceCents, QStringLiteral("transfer"), parent), m_panel(panel),
      m_balance(balanceCents)
{
    m_amountLabel = new PlainLabel;
    fields()->addWidget(m_amountLabel);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(new PlainLabel(QStringLiteral("¥")));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("transferAmount"));
    // This is only a hint to on-screen keyboards; other characters can still be typed or pasted,
    // so submit() has to check the text.
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    amountRow->addWidget(m_amount, 1);
    fields()->addLayout(amountRow);
    // Return in the field submits as well. The busy test keeps a second press from starting
    // another transfer while one is under way.
    connect(m_amount, &QLineEdit::returnPressed, this, [this] {
        if (!isBusy()) {
            submit();
        }
    });
    retranslate();
    applyTheme();
}

QCoro::Task<void> TransferDialog::submit()
{
    const AppLocalizations& t = appLocalizations();
    const AccountRules::AmountCheck check = AccountRules::transferAmount(m_amount->text(), m_balance);
    if (check.problem == AccountRules::AmountProblem::notAmount) {
        services().snack(this, t.pleaseInputAmount());
        co_return;
    }
    if (check.problem == AccountRules::AmountProblem::overBalance) {
        services().snack(this, t.amountMoreThanBalance());
        co_return;
    }
    // The request carries the cents from the check, not the typed text, and is reached only after
    // both problems were ruled out.
    auto transferring = m_panel.transferCommission(check.cents);
    auto sending = send(std::move(transferring), t.transferFailed());
    co_await std::move(sending);
}

void TransferDialog::retranslate()
{
    const AppLocalizations& t = appLocalizations();
    setTexts(t.transferToBalance(), t.confirmTransfer());
    m_amountLabel->setText(t.amountToTransfer());
}

}  // namespace veskar
