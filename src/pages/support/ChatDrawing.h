#pragma once

namespace veskar {

/// Sets up the drawing context the chat's web engine shares with the application's windows, once,
/// just before the engine is first loaded. The application does not ask Qt for that context at
/// start, as Qt would then load and initialise OpenGL (on Linux Mesa and its compiler) before the
/// first window, for a chat that most runs never open.
void prepareChatDrawing();

}  // namespace veskar
