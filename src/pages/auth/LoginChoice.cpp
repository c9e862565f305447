/*
 * Keeps the two boxes from being ticked together: a toggle is refused while the other box is set,
 * and restore() resolves a stored conflict.
 */
#include "pages/auth/LoginChoice.h"

namespace veskar {

bool LoginChoice::toggleRemember()
{
    if (!canToggleRemember())
        return false;
    m_remember = !m_remember;
    return true;
}

bool LoginChoice::toggleAutoLogin()
{
    if (!canToggleAutoLogin())
        return false;
    m_autoLogin = !m_autoLogin;
    return true;
}

void LoginChoice::restore(bool remember, bool autoLogin)
{
    m_autoLogin = autoLogin;
    m_remember = remember && !autoLogin;
}

}  // namespace veskar
