/*
 * Turns a port and an address that may be unknown, empty or set into the texts of the details
 * rows.
 */
#include "pages/dashboard/LanDetails.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

QString LanDetails::addressText() const
{
    if (!m_address) {
        return appLocalizations().loading();
    }
    return m_address->isEmpty() ? appLocalizations().noNetwork() : *m_address;
}

QString LanDetails::endpointText() const
{
    // A lookup under way and a missing network both leave no endpoint.
    if (!m_address || m_address->isEmpty()) {
        return appLocalizations().noAvailable();
    }
    // An IPv6 address takes brackets before the port.
    const QString host =
        m_address->contains(QLatin1Char(':')) ? QLatin1Char('[') + *m_address + QLatin1Char(']') : *m_address;
    // With port 8080, ::1 becomes [::1]:8080.
    return host + QLatin1Char(':') + portText();
}

}  // namespace veskar
