#pragma once

namespace veskar {

class ProfilesActions;
class ProfilesSync;
class ScreenServices;
class StateProviders;
class StateSelectors;

/// What the profile screens read and call; everything outlives them.
struct ProfilesContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    ProfilesActions& actions;
    ProfilesSync& sync;
};

}  // namespace veskar
