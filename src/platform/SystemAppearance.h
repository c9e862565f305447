#pragma once

#include <optional>

namespace veskar {

/// Whether the user chose a dark appearance for applications: the "apps use light theme"
/// setting on Windows, GNOME's `color-scheme` preference on Linux. Nothing when the system has
/// no such setting or it cannot be read.
std::optional<bool> systemPrefersDark();

}  // namespace veskar
