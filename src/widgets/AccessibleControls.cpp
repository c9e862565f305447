/*
 * Tells assistive tools what the kit's own widgets are, what they are called, what state they are
 * in and how to press them. install() registers a factory with Qt, which gives a popup menu an
 * interface with one element per entry, gives widgets built straight on QWidget or QAbstractButton
 * a common interface, and leaves the others to Qt. Names come from one ordered search that the
 * interfaces and nameOf() share. isControl() draws the line between what is a stop of its own and
 * what is merely text inside another widget, so changing it changes names and descriptions as
 * well. Presses are queued, not run inside the tool's call.
 */
#include "widgets/AccessibleControls.h"

#include "l10n/AppLocalizations.h"
#include "widgets/CommonCard.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/EmojiText.h"
#include "widgets/IconButton.h"
#include "widgets/InfoHeader.h"
#include "widgets/ListItem.h"
#include "widgets/Radio.h"
#include "widgets/RadioRow.h"
#include "widgets/SelectableTile.h"
#include "widgets/Switch.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace veskar::AccessibleControls {
namespace {

// A text as it reads: tooltips and some labels hold rich text (plain text made rich, so it shows
// as typed), a button's text marks its shortcut with '&'.
QString plain(const QString& text)
{
    // Only text that looks like markup goes through the HTML parser, which would fold the line
    // breaks and repeated spaces of plain text.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText().trimmed() : text.trimmed();
}

// Drops a single '&' and turns a doubled one into one, so "Save && &Quit" gives "Save & Quit". A
// lone '&' at the very end is dropped as well.
QString withoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                // Steps over the second '&' of the pair, which would otherwise be taken for a mark
                // of its own.
                ++i;
            }
            continue;
        }
        out += text.at(i);
    }
    return out.trimmed();
}

// The kit's icons that mean one thing wherever an icon button shows them; a button whose icon
// means something of its own place (a chevron, a lock) says it with a tooltip or a name.
QString iconName(const QString& icon)
{
    // The list is built once, so it holds functions and not texts: the wording is fetched at each
    // lookup instead of being frozen by the first one.
    static const QList<std::pair<QString, std::function<QString()>>> names{
        {QStringLiteral("close"),
            [] {
                return appLocalizations().close();
            }},
        {QStringLiteral("back"),
            [] {
                return appLocalizations().back();
            }},
        {QStringLiteral("copy"),
            [] {
                return appLocalizations().copy();
            }},
        {QStringLiteral("add"),
            [] {
                return appLocalizations().add();
            }},
        {QStringLiteral("delete"),
            [] {
                return appLocalizations().delete_();
            }},
        {QStringLiteral("edit"),
            [] {
                return appLocalizations().edit();
            }},
        {QStringLiteral("save"),
            [] {
                return appLocalizations().save();
            }},
        {QStringLiteral("search"),
            [] {
                return appLocalizations().search();
            }},
        {QStringLiteral("refresh"),
            [] {
                return appLocalizations().refresh();
            }},
        {QStringLiteral("reload"),
            [] {
                return appLocalizations().refresh();
            }},
        {QStringLiteral("sync"),
            [] {
                return appLocalizations().refresh();
            }},
        {QStringLiteral("menu"),
            [] {
                return appLocalizations().menu();
            }},
        // The eye shows what pressing it does: open while the text is hidden, struck out while
        // it shows.
        {QStringLiteral("eye"),
            [] {
                return appLocalizations().showPassword();
            }},
        {QStringLiteral("eye-off"),
            [] {
                return appLocalizations().hidePassword();
            }},
    };
    for (const auto& [name, text] : names) {
        if (name == icon) {
            return text();
        }
    }
    // An icon outside the list gives an empty text, which sends nameInOrder on to its next source.
    return {};
}

// The label a screen tied to `widget` with QLabel::setBuddy, among its siblings.
QString buddyText(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent) {
        return {};
    }
    for (const QObject* child : parent->children()) {
        const auto* label = qobject_cast<const QLabel*>(child);
        if (label && label->buddy() == widget) {
            // Markup is resolved before the '&' marks are removed: in the other order an escaped
            // ampersand would lose its '&' and leave the rest of the escape in the name.
            return withoutMnemonic(plain(label->text()));
        }
    }
    return {};
}

// The text a painted or stock text widget shows; none for any other widget.
QString staticText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return plain(label->text());
    }
    if (const auto* emoji = qobject_cast<const EmojiText*>(widget)) {
        return emoji->text().trimmed();
    }
    if (const auto* tooltip = qobject_cast<const TooltipText*>(widget)) {
        return tooltip->fullText().trimmed();
    }
    return {};
}

// Must list the same classes as staticText. A class named only here would pass for a text that
// reads empty, and one named only there would not be asked for its text.
bool isTextWidget(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const EmojiText*>(widget) ||
        qobject_cast<const TooltipText*>(widget);
}

// Walks the children depth first and appends the texts in child order. Visibility is judged
// against `root`, not the screen, so the texts are found even while the window is still hidden.
void collectTexts(const QWidget* widget, const QWidget* root, QStringList& into)
{
    for (const QObject* child : widget->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        // A nested control is a stop of its own, so its whole branch is left out and its label is
        // not read a second time as part of the holder. A child that is a window is not shown
        // inside this widget at all.
        if (!w || w->isWindow() || !w->isVisibleTo(root) || isControl(w)) {
            continue;
        }
        if (isTextWidget(w)) {
            const QString text = staticText(w);
            if (!text.isEmpty()) {
                into << text;
            }
            // A text widget ends its branch, even when its text is empty: what lies inside it is
            // not searched.
            continue;
        }
        collectTexts(w, root, into);
    }
}

// A card's or row's own label: the card's header, the row's title.
QString ownLabel(const QWidget* widget)
{
    // A title text wins over a title widget. A title widget made of several parts gives its texts
    // joined, so "Proxy" and "Beta" read as "Proxy, Beta"; if it shows nothing, the search goes on
    // below.
    if (const auto* item = qobject_cast<const ListItem*>(widget)) {
        if (!item->title().isEmpty()) {
            return item->title().trimmed();
        }
        if (item->titleWidget()) {
            const QString shown = isTextWidget(item->titleWidget())
                ? staticText(item->titleWidget())
                : shownTexts(item->titleWidget()).join(QStringLiteral(", "));
            if (!shown.isEmpty()) {
                return shown;
            }
        }
    }
    if (const auto* card = qobject_cast<const CommonCard*>(widget)) {
        // The search covers all depths below the card, and a header hidden within the card does
        // not count.
        if (const InfoHeader* header = card->findChild<const InfoHeader*>(); header && header->isVisibleTo(card)) {
            return header->info().label.trimmed();
        }
    }
    return {};
}

// Whether the control has no text of its own to be named by, only the row or card around it.
bool namedByHolder(const QWidget* widget)
{
    return qobject_cast<const Switch*>(widget) || qobject_cast<const Radio*>(widget);
}

// Climbs to the nearest ancestor that is a control and names the widget after it, so a switch in a
// tappable row titled "Dark mode" reads "Dark mode". A row that cannot be tapped is passed over.
// The climb ends at that first control even if it yields no text, and does not enter a window.
QString holderLabel(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (!isControl(up)) {
            continue;
        }
        if (!up->accessibleName().isEmpty()) {
            return up->accessibleName();
        }
        const QString own = ownLabel(up);
        if (!own.isEmpty()) {
            return own;
        }
        // Only the first text serves as the label; joining them would put the row's further
        // details into the switch's name.
        const QStringList texts = shownTexts(up);
        return texts.isEmpty() ? QString() : texts.constFirst();
    }
    return {};
}

// The first source that yields text wins: the name set on the widget, the button's text, the buddy
// label, the title or header, the tooltip, the widget's own text, the icon, the holder, and last
// the texts shown inside. `fromToolTip` is only ever set to true here, so the caller must start it
// at false.
QString nameInOrder(const QWidget* widget, bool* fromToolTip)
{
    if (!widget->accessibleName().isEmpty()) {
        return widget->accessibleName();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const QString text = withoutMnemonic(button->text());
        if (!text.isEmpty()) {
            return text;
        }
    }
    if (QString text = buddyText(widget); !text.isEmpty()) {
        return text;
    }
    if (QString own = ownLabel(widget); !own.isEmpty()) {
        return own;
    }
    // Stands before the icon's general meaning, so a button with the "close" icon and the tooltip
    // "Discard" reads "Discard".
    if (QString tip = plain(widget->toolTip()); !tip.isEmpty()) {
        *fromToolTip = true;
        return tip;
    }
    if (isTextWidget(widget)) {
        return staticText(widget);
    }
    // A plain container stays without a name; otherwise its labels would be read once for it and
    // again for themselves.
    if (!isControl(widget)) {
        return {};
    }
    if (const auto* icon = qobject_cast<const IconButton*>(widget)) {
        if (QString name = iconName(icon->iconName()); !name.isEmpty()) {
            return name;
        }
    }
    // A switch or radio stops here, with an empty name if its holder has none.
    if (namedByHolder(widget)) {
        return holderLabel(widget);
    }
    return shownTexts(widget).join(QStringLiteral(", "));
}

// The kit's control as tools see it.
class KitAccessible final : public QAccessibleWidget {
public:
    explicit KitAccessible(QWidget* widget) : QAccessibleWidget(widget) { }

    // The order settles widgets that fit several roles: a tappable SwitchRow also passes
    // tappableRow(), so it has to be recognised as a check box before the test for buttons. What
    // fits nothing keeps Qt's role.
    QAccessible::Role role() const override
    {
        const QWidget* w = widget();
        if (w->isWindow()) {
            return QAccessible::Window;
        }
        if (qobject_cast<const Switch*>(w) || qobject_cast<const SwitchRow*>(w)) {
            return QAccessible::CheckBox;
        }
        if (qobject_cast<const Radio*>(w) || qobject_cast<const RadioRow*>(w) ||
            qobject_cast<const SelectableTile*>(w)) {
            return QAccessible::RadioButton;
        }
        if (qobject_cast<const QAbstractButton*>(w) || tappableRow()) {
            return QAccessible::Button;
        }
        if (isTextWidget(w)) {
            return QAccessible::StaticText;
        }
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        const QWidget* w = widget();
        bool fromToolTip = false;
        // A window keeps the texts Qt gives it, such as its title.
        if (w->isWindow()) {
            return QAccessibleWidget::text(t);
        }
        if (t == QAccessible::Name) {
            return nameInOrder(w, &fromToolTip);
        }
        if (t == QAccessible::Description) {
            if (!w->accessibleDescription().isEmpty()) {
                return w->accessibleDescription();
            }
            // What the name left out: the tooltip, a row's subtitle and value, the rest of a card.
            const QString name = nameInOrder(w, &fromToolTip);
            // A tooltip that already served as the name is not repeated as the description, and
            // neither is one that merely says the same.
            if (!fromToolTip) {
                if (QString tip = plain(w->toolTip()); !tip.isEmpty() && tip != name) {
                    return tip;
                }
            }
            // Only a tappable row or a card that counts as a control goes on to its inner texts.
            // Elsewhere the labels inside are read on their own.
            if (!isControl(w) || !(qobject_cast<const ListItem*>(w) || qobject_cast<const CommonCard*>(w))) {
                return {};
            }
            QStringList rest = shownTexts(w);
            // Texts equal to the name are removed: a row named "Language" that shows "Language"
            // and "English" is described as "English".
            rest.removeAll(name);
            return rest.join(QStringLiteral(", "));
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        // Starts from Qt's flags, so enabled, visible and focus stay Qt's answer; the blocks below
        // add to them, and a later one may overwrite `checked`.
        QAccessible::State s = QAccessibleWidget::state();
        const QWidget* w = widget();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            s.pressed = button->isDown();
            if (button->isCheckable()) {
                s.checkable = true;
                s.checked = button->isChecked();
            }
        }
        // An unselected card gets neither flag here, so it is not announced as an unchecked box.
        // The rows and tiles below are reported as checkable in both states.
        if (const auto* card = qobject_cast<const CommonCard*>(w); card && card->isSelected()) {
            s.checkable = true;
            s.checked = true;
        }
        if (const auto* row = qobject_cast<const SwitchRow*>(w)) {
            s.checkable = true;
            s.checked = row->value();
        }
        if (const auto* row = qobject_cast<const RadioRow*>(w)) {
            s.checkable = true;
            s.checked = row->isSelected();
        }
        if (const auto* tile = qobject_cast<const SelectableTile*>(w)) {
            s.checkable = true;
            s.checked = tile->isSelected();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled control offers no press or toggle, only what Qt lists by itself.
        if (!widget()->isEnabled()) {
            return names;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
            // Placed in front of Qt's own actions, which may include taking focus, so a tool that
            // runs the first action presses the control.
            names.prepend(button->isCheckable() ? toggleAction() : pressAction());
        } else if (tappableRow()) {
            names.prepend(qobject_cast<const SwitchRow*>(widget()) ? toggleAction() : pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override
    {
        // Press and toggle lead to the same click, so either name works whichever one
        // actionNames() offered.
        if (action != pressAction() && action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // After the tool's call has returned: what the press opens may wait for the user.
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            // The button is also the timer's context, so the queued call is dropped if the button
            // is destroyed before the event loop gets to it.
            QTimer::singleShot(0, button, [button = QPointer<QAbstractButton>(button)] {
                if (button) {
                    // click() takes the button's normal path: it toggles a checkable button, emits
                    // its signals and does nothing while the button is disabled.
                    button->click();
                }
            });
        } else if (auto* row = qobject_cast<ListItem*>(widget()); row && tappableRow()) {
            QTimer::singleShot(0, row, [row = QPointer<ListItem>(row)] {
                if (row) {
                    row->activate();
                }
            });
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() || action == toggleAction()) {
            return {QStringLiteral("Space")};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // Asked anew at each call, so role and actions agree with what the row answers at that moment.
    // False for a widget that is not a ListItem.
    bool tappableRow() const
    {
        const auto* row = qobject_cast<const ListItem*>(widget());
        return row && row->isTappable();
    }
};

class PopupMenuAccessible;

// One entry of a popup menu, which paints its entries: named by its label, pressed by the tool.
class PopupEntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PopupEntryAccessible(CommonPopupMenu* menu, int index) : m_menu(menu), m_index(index) { }

    // Turns false when the menu is gone or its list has shrunk: with 3 items left, the element for
    // index 4 gives no text, an empty rectangle and the invalid state.
    bool isValid() const override { return m_menu && m_index < m_menu->items().size(); }
    // No QObject stands behind a painted entry, so Qt cannot look this interface up by object,
    // only by the id it is registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_menu ? m_menu->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid()) {
            return {};
        }
        return m_menu->items().at(m_index).label.trimmed();
    }

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect entry = m_menu->entryRect(m_index);
        // The entry's rectangle is moved from the menu's coordinates to the screen's, in which
        // tools ask and childAt() compares.
        return QRect(m_menu->mapToGlobal(entry.topLeft()), entry.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_menu->isVisible();
        s.focusable = true;
        // The keyboard focus belongs to the menu widget, so an entry counts as focused when it is
        // the current one of a focused menu.
        s.focused = m_menu->hasFocus() && m_menu->currentIndex() == m_index;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt reaches the action methods only through this call. The cast is needed because the
        // class has two bases: a bare `this` turned into void* would point at the wrong one.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action != pressAction() || !isValid()) {
            return;
        }
        // After the tool's call has returned: the entry closes the menu this interface reads.
        QTimer::singleShot(0, m_menu.data(), [menu = m_menu, index = m_index] {
            // The lambda holds copies of the pointer and the index, not `this`, because this
            // interface may be deleted before the timer fires.
            if (menu) {
                menu->trigger(index);
            }
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("Return")}; }

private:
    // Becomes null when the menu is destroyed, while a tool may still hold this interface.
    QPointer<CommonPopupMenu> m_menu;
    // A position, not an entry: if the items change, this element speaks for whatever now stands
    // there.
    int m_index;
};

// A popup menu and its painted entries, each an element of its own that tools can read and press.
class PopupMenuAccessible final : public QAccessibleWidget {
public:
    explicit PopupMenuAccessible(CommonPopupMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) { }
    ~PopupMenuAccessible() override
    {
        // The entries are registered without an object whose end would remove them, so they are
        // deleted here by id.
        for (const QAccessible::Id id : std::as_const(m_entries)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return appLocalizations().menu();
        }
        return QAccessibleWidget::text(t);
    }

    // Counts the menu's items and not m_entries, which holds only the elements made so far.
    int childCount() const override { return static_cast<int>(menu()->items().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Elements are made on demand, with all lower ones first, so that a place in m_entries
        // equals the item's index: asking for 2 at the start makes 0, 1 and 2. They are kept, so a
        // tool gets the same element each time.
        while (m_entries.size() <= index) {
            auto* entry = new PopupEntryAccessible(menu(), static_cast<int>(m_entries.size()));
            // Registering hands the element to Qt's cache and yields the id by which it is found
            // and deleted later.
            m_entries.append(QAccessible::registerAccessibleInterface(entry));
        }
        return QAccessible::accessibleInterface(m_entries.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looking through the elements already made is enough, since one not yet made cannot have
        // been handed to a tool.
        for (int i = 0; i < m_entries.size(); ++i) {
            if (QAccessible::accessibleInterface(m_entries.at(i)) == child) {
                return i;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Goes through child(), which makes missing elements, so a point can be looked up before a
        // tool has listed the entries.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* entry = child(i);
            if (entry->rect().contains(x, y)) {
                return entry;
            }
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        // A current index outside the list, such as -1, gives null through the range check in
        // child().
        return menu()->hasFocus() ? child(menu()->currentIndex()) : nullptr;
    }

private:
    // The constructor accepts only a CommonPopupMenu, so the cast needs no check.
    CommonPopupMenu* menu() const { return static_cast<CommonPopupMenu*>(widget()); }

    // Mutable because child() is const in Qt's interface and yet fills the list.
    mutable QList<QAccessible::Id> m_entries;
};

// The nearest class of Qt's own the widget is made of.
QString qtBase(const QObject* object)
{
    // Climbs from the object's own class past those in this namespace, so a kit class built on
    // QLineEdit gives "QLineEdit".
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (!name.startsWith(QLatin1String("veskar::"))) {
            return name;
        }
    }
    return {};
}

// Null leaves the object to Qt, which asks again with the names of its base classes. Comparing
// `className` with the object's own class keeps those later questions from being answered here.
QAccessibleInterface* kitFactory(const QString& className, QObject* object)
{
    // Asked once for the widget's own class; Qt's classes above it keep Qt's interfaces (a text
    // field, a list, a push button). A widget may be asked about while it is still a window of
    // its own, before it is put in place, and keeps the interface it got then.
    if (!object || !object->isWidgetType() || !className.startsWith(QLatin1String("veskar::")) ||
        className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // Tested before the base class, because a menu needs the interface with entries whatever it is
    // built on.
    if (auto* menu = qobject_cast<CommonPopupMenu*>(widget)) {
        return new PopupMenuAccessible(menu);
    }
    const QString base = qtBase(object);
    // A kit class on top of QPushButton, for example, yields "QPushButton" and keeps Qt's
    // interface; only the two bare bases get the kit's.
    if (base != QLatin1String("QWidget") && base != QLatin1String("QAbstractButton")) {
        return nullptr;
    }
    return new KitAccessible(widget);
}

}  // namespace

void install()
{
    // The static is initialised once, even when threads race, so repeated calls do not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(kitFactory);
        return true;
    }();
    (void)installed;
}

QString nameOf(const QWidget* widget)
{
    // nameInOrder needs a place to report the tooltip; the answer is not used here. A null widget
    // gives an empty name.
    bool fromToolTip = false;
    return widget ? nameInOrder(widget, &fromToolTip) : QString();
}

QStringList shownTexts(const QWidget* widget)
{
    QStringList texts;
    // The widget is its own root and only what lies below it is collected, so a label passed in
    // does not yield its own text. Null gives an empty list.
    if (widget) {
        collectTexts(widget, widget, texts);
    }
    return texts;
}

// The widget must not be null, as its focus policy is read at the end.
bool isControl(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
        qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const SelectableTile*>(widget)) {
        return true;
    }
    if (const auto* row = qobject_cast<const ListItem*>(widget)) {
        // This answer is final for a row: one that cannot be tapped is no control even if Tab can
        // reach it.
        return row->isTappable();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        // A read-only text area is reading matter and not a control, whereas a QLineEdit has
        // already counted above in either mode.
        return !text->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    // Any other widget counts when Tab can reach it. The bit is tested because Qt::StrongFocus
    // contains TabFocus among others; Qt::ClickFocus alone does not pass.
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace veskar::AccessibleControls
