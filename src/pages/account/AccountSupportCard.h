#pragma once

#include "pages/account/AccountRules.h"
#include "panel/RemoteConfig.h"
#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

namespace veskar {

struct AccountContext;
class ListItem;
class PlainLabel;

/// The account centre's help and support card: the entries the remote configuration allows
/// and the application has screens for (orders, traffic, tickets, customer service, the web
/// site and group, invitation codes), the gift card and the tools.
class AccountSupportCard : public Themed<QWidget> {
    Q_OBJECT
public:
    /// Without the configuration the card shows only its fixed entries.
    AccountSupportCard(const AccountContext& context, std::optional<RemoteConfig> config, QWidget* parent = nullptr);
    ~AccountSupportCard() override;

signals:
    /// A gift card was redeemed: the account has changed.
    void giftCardRedeemed();

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    void openEntry(AccountEntry entry);
    void openLink(AccountEntry entry);
    void snack(const QString& text);

    const AccountContext& m_context;
    const std::optional<RemoteConfig> m_config;
    PlainLabel* m_heading;
    QList<std::pair<AccountEntry, ListItem*>> m_entryRows;
};

}  // namespace veskar
