/*
 * Walks Qt's focus chain from a scope widget to find where the keyboard can start. Both searches
 * share takesTab and add a condition of their own. The chain is a ring that also runs through
 * widgets outside the scope, so takesTab filters those out and the walk ends on coming back to the
 * scope.
 */
#include "widgets/FocusChain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace veskar::FocusChain {
namespace {

bool isTextField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    return false;
}

bool takesTab(QWidget* scope, const QWidget* w)
{
    // isVisibleTo ignores whether the scope itself is shown, so a scope can be searched before it
    // appears.
    return scope->isAncestorOf(w) && w->isVisibleTo(scope) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

QWidget* firstTabStop(QWidget* scope)
{
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (takesTab(scope, w) && !w->focusProxy()) {
            return w;
        }
    }
    return nullptr;
}

QWidget* firstTextField(QWidget* scope)
{
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (takesTab(scope, w) && isTextField(w)) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace veskar::FocusChain
