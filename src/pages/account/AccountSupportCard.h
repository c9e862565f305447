#pragma once

#include "pages/account/AccountRules.h"
#include "panel/RemoteConfig.h"
#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

class QBoxLayout;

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
    void resizeEvent(QResizeEvent* event) override;

private:
    void openEntry(AccountEntry entry);
    void openLink(AccountEntry entry);
    void snack(const QString& text);
    /// Two entries stand side by side while each one's longest word fits its half of the row,
    /// one above the other when not: a title is never broken inside a word.
    void arrangePairs();

    const AccountContext& m_context;
    const std::optional<RemoteConfig> m_config;
    PlainLabel* m_heading;
    QList<std::pair<AccountEntry, ListItem*>> m_entryRows;
    struct Pair {
        QBoxLayout* layout;
        ListItem* first;
        ListItem* second;
    };
    QList<Pair> m_pairs;
};

}  // namespace veskar
