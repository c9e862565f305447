/*
 * Shows the provider's local address in a dashboard card and follows its changes. The constructor
 * connects to the provider before it may ask for a lookup, so the result reaches refresh(), which
 * swaps the content of the fade box. The value has three states: none shows a spinner, an empty
 * string the no-network text, anything else the address itself.
 */
#include "pages/dashboard/IntranetIpCard.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "widgets/FadeBox.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/TooltipText.h"

#include <QVBoxLayout>

namespace veskar {

IntranetIpCard::IntranetIpCard(const DashboardContext& context, QWidget* parent)
    : DashboardCard(84, parent), m_context(context)
{
    setObjectName(QStringLiteral("intranetIpCard"));
    setInfo(Info{appLocalizations().intranetIP(), QStringLiteral("devices")});
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 10);
    m_value = new FadeBox;
    column->addWidget(m_value);
    setChild(body);
    connect(&context.providers.localIp, &Watchable::changed, this, &IntranetIpCard::refresh);
    // The address is otherwise looked up only on a change of the network or when the LAN sheet
    // opens: a card that finds none asks once, so it does not spin until then.
    if (!context.providers.localIp.value()) {
        context.actions.updateLocalIp();
    }
    // Fills the card at once, since the signal only tells of later changes.
    refresh();
}

void IntranetIpCard::refresh()
{
    const std::optional<QString>& address = m_context.providers.localIp.value();
    QWidget* shown = nullptr;
    if (!address) {
        m_shown.clear();
        auto* spinner = new ProgressSpinner;
        spinner->setFixedSize(18, 18);
        shown = spinner;
    } else {
        m_shown = address->isEmpty() ? appLocalizations().noNetwork() : *address;
        auto* text = new TooltipText(m_shown, [](const Theme& t) { return t.textTheme().bodyMedium; });
        text->setObjectName(QStringLiteral("intranetIpText"));
        shown = text;
    }
    // The key follows the state: "loading" without a value, otherwise the address, which is empty
    // when there is no network.
    m_value->setChild(shown, address ? *address : QStringLiteral("loading"));
}

void IntranetIpCard::retranslate()
{
    setInfo(Info{appLocalizations().intranetIP(), QStringLiteral("devices")});
    // The no-network text is translated too, so the value is built again.
    refresh();
}

}  // namespace veskar
