#pragma once

namespace veskar {

class BackupActions;
class ScreenServices;
class ListItemHost;
class StateProviders;

/// What the backup and recovery page reads and calls. The application hands it down; tests fill
/// it with fakes. Everything here outlives the page.
struct BackupContext {
    ScreenServices& services;
    StateProviders& providers;
    BackupActions& actions;
    /// The file row's input dialog; none: the window's own.
    ListItemHost* host = nullptr;
};

}  // namespace veskar
