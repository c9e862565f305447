#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace veskar {

/// How assistive tools (screen readers) see the kit's own controls, which paint themselves and
/// so give Qt nothing to announce. Each control is named, in the language shown, from what a
/// sighted user reads on or beside it, looked up at the moment the tool asks, so a name follows a
/// change of language or of what the control shows without being set again:
///   1. a name a screen gave (`setAccessibleName`),
///   2. the text of a button, or of the label that names it (`QLabel::setBuddy`),
///   3. the title of a row, the label of a card's header,
///   4. its tooltip,
///   5. the kit's name for the icon of an icon button ("close", "back", "eye"...),
///   6. the texts it shows inside, those of controls inside it left to them,
///   7. for a switch or a radio mark, the label of the row or card it sits in.
/// A switch is a check box, a radio mark, a chosen tile or a row of choices a radio button,
/// and a row or card that acts a button; each of them can be pressed from the tool. Painted texts
/// read as static text. A popup menu (`CommonPopupMenu`) reads as a menu ("Menu" unless a screen
/// names it) whose painted entries are elements of their own, named by their labels.
namespace AccessibleControls {

/// Puts the kit's interfaces in place for every widget asked about from now on; once is enough
/// (kit widgets call it as they are first polished, before a tool can ask about them).
void install();

/// The name a tool announces for `widget`, by the order above.
QString nameOf(const QWidget* widget);

/// The texts `widget` shows inside it, in the order they were put there, leaving out hidden
/// ones and those of the controls inside it.
QStringList shownTexts(const QWidget* widget);

/// Whether `widget` is one a user acts on (presses, types into or reaches with Tab).
bool isControl(const QWidget* widget);

}  // namespace AccessibleControls
}  // namespace veskar
