/*
 * Stores the prompt's outcome before emitting completed(), so whoever the signal wakes reads final
 * values.
 */
#include "platform/linux/SecretServicePromptWatch.h"

namespace veskar {

void SecretServicePromptWatch::complete(bool dismissed, const QDBusVariant& result)
{
    m_completed = true;
    m_dismissed = dismissed;
    m_result = result.variant();
    Q_EMIT completed();
}

}  // namespace veskar
