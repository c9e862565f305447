#pragma once

namespace veskar {

class ProfilesActions;
class ProfilesSync;
class StateProviders;
class StateSelectors;

/// What the profile screens read and call; everything outlives them.
struct ProfilesContext {
    StateProviders& providers;
    StateSelectors& selectors;
    ProfilesActions& actions;
    ProfilesSync& sync;
};

}  // namespace veskar
