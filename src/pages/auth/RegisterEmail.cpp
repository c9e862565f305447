/*
 * Builds the address to send from the typed text and the chosen ending, recomputing it whenever
 * either changes.
 */
#include "pages/auth/RegisterEmail.h"

namespace veskar {

RegisterEmail::RegisterEmail(QStringList suffixes) : m_suffixes(std::move(suffixes))
{
    if (!m_suffixes.isEmpty())
        m_chosen = m_suffixes.first();
}

void RegisterEmail::setTyped(const QString& typed)
{
    if (!m_suffixes.isEmpty() && m_chosen) {
        m_localPart = typed.section(u'@', 0, 0).trimmed();
        m_composed = m_localPart + *m_chosen;
        return;
    }
    m_localPart = typed.trimmed();
    m_composed = m_localPart;
}

void RegisterEmail::chooseSuffix(const QString& suffix)
{
    m_chosen = suffix;
    m_composed = m_localPart + suffix;
}

}  // namespace veskar
