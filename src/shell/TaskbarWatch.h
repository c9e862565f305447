#pragma once

#include <functional>

class QObject;

namespace veskar {

/// Calls `created` whenever the system's taskbar is created again (Windows sends every
/// top-level window its "TaskbarCreated" message after the shell restarts), for as long as
/// `owner` lives. Other systems have no such message: nothing is watched.
void watchTaskbar(QObject* owner, std::function<void()> created);

}  // namespace veskar
