#pragma once

#include "control/Notifier.h"
#include "model/AppSettingProps.h"
#include "model/ThemeProps.h"

namespace veskar {

class AuthFlow;
class AuthPanel;
class SavedCredentials;
class ScreenServices;
class Scheduler;

/// What the signed-out screens work with; everything outlives the screens.
struct AuthContext {
    ScreenServices& services;
    AuthFlow& flow;
    AuthPanel& panel;
    SavedCredentials& credentials;
    /// The e-mail code's count-down runs on it.
    Scheduler& scheduler;
    /// The settings the sign-in page's language and theme menus change.
    Notifier<AppSettingProps>& appSetting;
    Notifier<ThemeProps>& themeSetting;
};

}  // namespace veskar
