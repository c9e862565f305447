/*
 * Joins a switch card to a sheet of core setting rows described by its Look, building the rows
 * anew on each press.
 */
#include "pages/dashboard/NetworkSwitchCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/NetworkSheet.h"
#include "widgets/Sheets.h"
#include "widgets/TooltipText.h"

namespace veskar {

// The base class is constructed before m_look, so the parameter is still whole when title and icon
// are read from it.
NetworkSwitchCard::NetworkSwitchCard(const DashboardContext& context, Look look, QWidget* parent)
    : SwitchCard(Info{look.title(), look.icon}, appLocalizations().options(), false, parent), m_context(context),
      m_look(std::move(look))
{
    connect(this, &SwitchCard::pressed, this,
        [this] { Sheets::showSheet(this, networkSheetBody(m_context, m_look.rows), m_look.title()); });
}

void NetworkSwitchCard::retranslate()
{
    setInfo(Info{m_look.title(), m_look.icon});
    text()->setFullText(appLocalizations().options());
}

}  // namespace veskar
