/*
 * Flips a flag, then signals, so watchers read the new value.
 */
#include "panel/PaymentSuccessNotifier.h"

namespace veskar {

void PaymentSuccessNotifier::notifyPaymentSuccess()
{
    m_value = !m_value;
    emit changed();
}

}  // namespace veskar
