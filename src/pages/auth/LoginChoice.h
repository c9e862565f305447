#pragma once

namespace veskar {

/// The two boxes of the sign-in form, "Remember me" and "Auto login": while one is ticked the
/// other cannot be ticked, so the user unticks one before ticking the other.
class LoginChoice {
public:
    bool remember() const { return m_remember; }
    bool autoLogin() const { return m_autoLogin; }
    bool canToggleRemember() const { return !m_autoLogin; }
    bool canToggleAutoLogin() const { return !m_remember; }
    /// Flips the box when it may change; whether it changed.
    bool toggleRemember();
    bool toggleAutoLogin();
    /// Sets the boxes as stored; "Auto login" wins when both are set.
    void restore(bool remember, bool autoLogin);

private:
    bool m_remember = false;
    bool m_autoLogin = false;
};

}  // namespace veskar
