/*
 * Puts the configuration's allowLan flag on a switch card and in a details sheet. Both switches go
 * through write(), which changes patchClashConfig and saves the preferences, and both read the
 * flag back from that provider, so either one follows the other. Pressing the card asks for a
 * fresh local address and opens the sheet, whose rows one shared function updates when the address
 * or the configuration changes.
 */
#include "pages/dashboard/LanProxyCard.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/LanDetails.h"
#include "widgets/IconView.h"
#include "widgets/ListSection.h"
#include "widgets/Sheets.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"

#include <QScrollArea>

namespace veskar {

namespace {

ListItem* lanProxyCardRow(const QString& title, const QString& icon, const QString& objectName)
{
    auto* row = new ListItem(title);
    row->setObjectName(objectName);
    row->setLeading(new IconView(icon));
    return row;
}

}  // namespace

LanProxyCard::LanProxyCard(const DashboardContext& context, QWidget* parent)
    : SwitchCard(Info{appLocalizations().allowLan(), QStringLiteral("device-hub")}, appLocalizations().view(), true,
          parent),
      m_context(context)
{
    setObjectName(QStringLiteral("lanProxyCard"));
    StateProviders& p = context.providers;
    bindValue(
        p.patchClashConfig, [&p] { return p.patchClashConfig.value().allowLan; },
        [this](bool on) { write(m_context, on); });
    connect(this, &SwitchCard::pressed, this, &LanProxyCard::showDetails);
}

void LanProxyCard::write(const DashboardContext& context, bool on)
{
    context.providers.patchClashConfig.update([on](const ClashConfig& c) -> std::optional<ClashConfig> {
        // Offers the provider no new configuration when the flag already has this value.
        if (c.allowLan == on) {
            return std::nullopt;
        }
        ClashConfig next = c;
        next.allowLan = on;
        return next;
    });
    // Runs even when the flag was left unchanged.
    context.actions.savePreferences();
}

void LanProxyCard::showDetails()
{
    // The sheet does not wait for the lookup: its rows start with what the provider holds now and
    // take the result through its signal.
    m_context.actions.updateLocalIp();
    Sheets::showSheet(this, detailsBody(m_context), appLocalizations().allowLan(), Sheets::SheetOptions{true, 360});
}

QWidget* LanProxyCard::detailsBody(const DashboardContext& context)
{
    StateProviders& p = context.providers;
    const AppLocalizations& texts = appLocalizations();
    auto* lan = new SwitchRow(texts.allowLan(), p.patchClashConfig.value().allowLan);
    lan->setObjectName(QStringLiteral("lanSwitchRow"));
    lan->setSubtitle(texts.allowLanDesc());
    lan->setLeading(new IconView(QStringLiteral("device-hub")));
    ListItem* address = lanProxyCardRow(texts.intranetIP(), QStringLiteral("devices"), QStringLiteral("lanAddressRow"));
    ListItem* port = lanProxyCardRow(QStringLiteral("Mixed ") + texts.port(), QStringLiteral("sensors"),
        QStringLiteral("lanPortRow"));
    ListItem* endpoint =
        lanProxyCardRow(QStringLiteral("HTTP / SOCKS5"), QStringLiteral("http"), QStringLiteral("lanEndpointRow"));
    // Capturing the reference p binds the provider set itself, not a local, and the rows are
    // captured as pointers, so the function can run after detailsBody() has returned.
    const auto refresh = [&p, lan, address, port, endpoint] {
        const LanDetails details(p.localIp.value(), p.patchClashConfig.value().mixedPort);
        lan->setValue(p.patchClashConfig.value().allowLan);
        address->setSubtitle(details.addressText());
        port->setSubtitle(details.portText());
        endpoint->setSubtitle(details.endpointText());
    };
    refresh();
    // The context is held by reference and must outlive the sheet. The switch row is the context
    // object of all three connections, so they end with it.
    QObject::connect(lan, &SwitchRow::toggled, lan, [&context](bool on) { write(context, on); });
    QObject::connect(&p.localIp, &Watchable::changed, lan, refresh);
    QObject::connect(&p.patchClashConfig, &Watchable::changed, lan, refresh);
    return generateListView(generateSection({lan, address, port, endpoint}));
}

void LanProxyCard::retranslate()
{
    setInfo(Info{appLocalizations().allowLan(), QStringLiteral("device-hub")});
    text()->setFullText(appLocalizations().view());
}

}  // namespace veskar
