#pragma once

namespace veskar {

/// The signed-out screen the authentication shell shows.
enum class AuthScreen { login, registration, resetPassword };

}  // namespace veskar
