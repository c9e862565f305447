/*
 * Reaches the scaffold or message manager around a widget.
 */
#include "widgets/BuildContextExtension.h"

#include "widgets/CommonScaffold.h"
#include "widgets/MessageManager.h"

#include <QWidget>

namespace veskar {

CommonScaffold* BuildContextExtension::commonScaffoldState(const QWidget* context)
{
    return CommonScaffold::of(context);
}

void BuildContextExtension::showNotifier(const QWidget* context, const QString& text)
{
    // Starts at `context` itself and stops at the first manager found; with none, or a null
    // context, the text is dropped.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* manager = dynamic_cast<MessageManager*>(const_cast<QWidget*>(w))) {
            manager->message(text);
            return;
        }
    }
}

}  // namespace veskar
