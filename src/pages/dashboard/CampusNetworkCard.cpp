/*
 * A switch card that shows the state read back from the campus switch, not the user's click.
 * Turning it on asks for confirmation first, while turning it off goes ahead at once. Either way
 * the card passes itself along with the call, and its progress methods share one stored close
 * function that tells whether a dialog is up.
 */
#include "pages/dashboard/CampusNetworkCard.h"

#include "control/CampusNetworkSwitch.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "widgets/DialogHelper.h"
#include "widgets/ScreenServices.h"

#include <QPointer>

namespace veskar {

CampusNetworkCard::CampusNetworkCard(const DashboardContext& context, QWidget* parent)
    : SwitchCard(Info{appLocalizations().campusnetworkmode(), QStringLiteral("school")}, QString(), false, parent),
      m_context(context)
{
    setObjectName(QStringLiteral("campusNetworkCard"));
    // Only the switch acts.
    setPressable(false);
    StateProviders& p = context.providers;
    connect(&p.patchClashConfig, &Watchable::changed, this, &CampusNetworkCard::refresh);
    connect(&p.overrideDns, &Watchable::changed, this, &CampusNetworkCard::refresh);
    connect(this, &SwitchCard::switched, this, [this](bool on) { onSwitched(on); });
    refresh();
}

void CampusNetworkCard::refresh()
{
    showValue(m_context.campus.isOn());
}

QCoro::Task<void> CampusNetworkCard::onSwitched(bool on)
{
    QPointer<CampusNetworkCard> self(this);
    // The switch shows the settings, not the move.
    refresh();
    CampusNetworkSwitch& campus = m_context.campus;
    // A click while a move is running starts no second one; the refresh above has already put the
    // switch back.
    if (campus.isRunning()) {
        co_return;
    }
    if (!on) {
        auto off = campus.disable(this, this);
        co_await std::move(off);
        co_return;
    }
    const AppLocalizations& texts = appLocalizations();
    auto ask = m_context.services.confirm(this, texts.campusnetworkmode(), texts.pleasenote());
    const bool confirmed = co_await std::move(ask);
    // The card may be destroyed while the question is open, so self is tested before any member is
    // used again.
    if (!self || !confirmed) {
        co_return;
    }
    auto enable = campus.enable(this, this);
    co_await std::move(enable);
}

void CampusNetworkCard::showProgress(const QString& text)
{
    // The first text opens the dialog; later ones pass the stored close function on and keep the
    // one returned.
    m_closeProgress = m_closeProgress ? DialogHelper::updateProgressDialog(this, text, m_closeProgress)
                                      : DialogHelper::showProgressDialog(this, text);
}

void CampusNetworkCard::closeProgress()
{
    if (m_closeProgress) {
        // Emptied before the call, so closing again from within it, or with no dialog up, does
        // nothing.
        const auto close = std::move(m_closeProgress);
        m_closeProgress = nullptr;
        close();
    }
}

void CampusNetworkCard::showResult(const QString& text, bool failed)
{
    DialogHelper::showMessageDialog(this, text, failed ? MessageIcon::error : MessageIcon::success);
}

void CampusNetworkCard::retranslate()
{
    setInfo(Info{appLocalizations().campusnetworkmode(), QStringLiteral("school")});
}

}  // namespace veskar
