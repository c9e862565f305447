#pragma once

#include "pages/account/CommissionDialog.h"

#include <QStringList>

class QComboBox;
class QLineEdit;

namespace veskar {

class AccountPanel;
class PlainLabel;

/// Files an application to pay the commission out: the collection method and account only.
class WithdrawDialog : public CommissionDialog {
    Q_OBJECT
public:
    /// `methods` holds at least one; the first is chosen.
    WithdrawDialog(AccountPanel& panel, ScreenServices& services, qint64 balanceCents, const QStringList& methods,
        QWidget* parent = nullptr);

protected:
    void retranslate() override;
    QCoro::Task<void> submit() override;
    void setFieldsEnabled(bool enabled) override;

private:
    AccountPanel& m_panel;
    PlainLabel* m_methodLabel;
    QComboBox* m_method;
    PlainLabel* m_accountLabel;
    QLineEdit* m_account;
};

}  // namespace veskar
