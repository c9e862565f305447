#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QPushButton;

namespace veskar {

struct AccountContext;
class PlainLabel;

/// The account centre's last card: signing out, after a question.
class AccountLogoutCard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AccountLogoutCard(const AccountContext& context, QWidget* parent = nullptr);

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    QCoro::Task<void> handleLogout();

    const AccountContext& m_context;
    PlainLabel* m_logoutHeading;
    QPushButton* m_logout;
};

}  // namespace veskar
