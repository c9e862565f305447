#pragma once

namespace veskar {

class AccountActions;
class AccountPanel;
class ScreenServices;
class StateProviders;
class StateSelectors;
class SubscribeInfoNotifier;
class UserInfoNotifier;
struct ToolsContext;

/// What the account centre and the pages it opens read and call. The application hands it
/// down; tests fill it with fakes. Everything here outlives the pages.
struct AccountContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    AccountPanel& panel;
    AccountActions& actions;
    UserInfoNotifier& userInfo;
    SubscribeInfoNotifier& subscribeInfo;
    /// The tools and settings, opened from the support card.
    const ToolsContext& tools;
};

}  // namespace veskar
