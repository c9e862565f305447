/*
 * Ties a dashboard switch to the TUN flag of the Clash configuration. The base card gets a reader
 * for the flag and a writer that goes through tunCardWrite(), which edits a copy of the
 * configuration. The card and its sheet are built from the same list of rows.
 */
#include "pages/dashboard/TunCard.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/NetworkSheet.h"

namespace veskar {

namespace {

const QStringList kTunRows{QStringLiteral("tun"), QStringLiteral("tunStack")};

void tunCardWrite(StateProviders& p, const std::function<void(Tun&)>& change)
{
    p.patchClashConfig.update([&change](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        change(next.tun);
        // Setting enable to true when it is already true ends here, with no new configuration.
        if (next.tun == c.tun) {
            return std::nullopt;
        }
        return next;
    });
}

}  // namespace

TunCard::TunCard(const DashboardContext& context, QWidget* parent)
    : NetworkSwitchCard(context, {[] { return appLocalizations().tun(); }, QStringLiteral("line-chart"), kTunRows},
          parent)
{
    setObjectName(QStringLiteral("tunCard"));
    StateProviders& p = context.providers;
    bindValue(
        p.patchClashConfig, [&p] { return p.patchClashConfig.value().tun.enable; },
        [&p](bool on) { tunCardWrite(p, [on](Tun& t) { t.enable = on; }); });
}

QWidget* TunCard::settingsBody(const DashboardContext& context)
{
    return networkSheetBody(context, kTunRows);
}

}  // namespace veskar
