#pragma once

class QWidget;

namespace veskar {

/// Where the keyboard starts in a part of a window, in the order Tab walks through it.
namespace FocusChain {

/// The first control inside `scope` that Tab stops at (shown, enabled, not standing in for
/// another); none when there is none.
QWidget* firstTabStop(QWidget* scope);

/// The first text field inside `scope` that can be typed in and that Tab stops at.
QWidget* firstTextField(QWidget* scope);

}  // namespace FocusChain

}  // namespace veskar
