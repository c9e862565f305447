#pragma once

#include "pages/account/CommissionDialog.h"

class QLineEdit;

namespace veskar {

class AccountPanel;
class PlainLabel;

/// Moves part of the commission into the account balance: a whole amount of currency units,
/// sent in cents.
class TransferDialog : public CommissionDialog {
    Q_OBJECT
public:
    TransferDialog(AccountPanel& panel, ScreenServices& services, qint64 balanceCents, QWidget* parent = nullptr);

protected:
    void retranslate() override;
    QCoro::Task<void> submit() override;

private:
    AccountPanel& m_panel;
    qint64 m_balance;
    PlainLabel* m_amountLabel;
    QLineEdit* m_amount;
};

}  // namespace veskar
