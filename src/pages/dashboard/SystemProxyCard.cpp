/*
 * Ties a switch card to the systemProxy field of the network settings and builds the body of the
 * sheet for it. The base class gets the title, icon and rows; bindValue() then links the switch to
 * the setting in both directions.
 */
#include "pages/dashboard/SystemProxyCard.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/NetworkSheet.h"

namespace veskar {

namespace {

// Used for the card and for settingsBody(), so both name the same rows in the same order.
const QStringList kSystemProxyRows{QStringLiteral("systemProxy"), QStringLiteral("bypassDomain")};

void systemProxyCardWrite(StateProviders& p, bool on)
{
    p.networkSetting.update([on](const NetworkProps& n) -> std::optional<NetworkProps> {
        // None when the value is already as asked; otherwise a copy in which the other network
        // settings stay as they were.
        if (n.systemProxy == on) {
            return std::nullopt;
        }
        NetworkProps next = n;
        next.systemProxy = on;
        return next;
    });
}

}  // namespace

SystemProxyCard::SystemProxyCard(const DashboardContext& context, QWidget* parent)
    : NetworkSwitchCard(context,
          {[] { return appLocalizations().systemProxy(); }, QStringLiteral("shuffle"), kSystemProxyRows}, parent)
{
    setObjectName(QStringLiteral("systemProxyCard"));
    StateProviders& p = context.providers;
    // The lambdas hold the StateProviders object itself and not the local name, so they work after
    // the constructor ends, as long as that object outlives the card.
    bindValue(
        p.networkSetting, [&p] { return p.networkSetting.value().systemProxy; },
        [&p](bool on) { systemProxyCardWrite(p, on); });
}

QWidget* SystemProxyCard::settingsBody(const DashboardContext& context)
{
    return networkSheetBody(context, kSystemProxyRows);
}

}  // namespace veskar
