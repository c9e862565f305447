#pragma once

#include <QString>

class QWidget;

namespace veskar {

class CommonScaffold;

/// Shortcuts from any widget to what surrounds it.
namespace BuildContextExtension {
/// The nearest scaffold around the widget, or none.
CommonScaffold* commonScaffoldState(const QWidget* context);
/// Shows the text as a toast through the nearest message manager around the widget; without
/// one nothing happens.
void showNotifier(const QWidget* context, const QString& text);
}  // namespace BuildContextExtension

}  // namespace veskar
