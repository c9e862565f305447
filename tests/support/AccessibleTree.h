#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace veskar::test {

/// One element of the tree assistive tools read: what it is called, what it is, and where its
/// widget lies (class and object names up the tree), for a failure message.
struct AccessibleNode {
    QString name;
    QString description;
    QAccessible::Role role = QAccessible::NoRole;
    QAccessible::State state;
    QStringList actions;
    QString where;
    QPointer<QObject> object;
    bool control = false;
};

/// The widget of an element and its named ancestors, up to four.
inline QString whereIs(QObject* object)
{
    QStringList chain;
    for (QObject* o = object; o && chain.size() < 4; o = o->parent()) {
        if (o == object || !o->objectName().isEmpty()) {
            chain.prepend(QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#') + o->objectName());
        }
    }
    return chain.join(QStringLiteral(" > "));
}

/// Whether a user acts on the element: it can be pressed, toggled, opened or typed into, or Tab
/// reaches it (a scroll area that only holds a page, a window, and a container that takes the
/// focus only from a click on its empty space, do not count).
inline bool isActedOn(QAccessibleInterface* iface)
{
    QObject* object = iface->object();
    auto* widget = object && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    if (widget && widget->isWindow()) {
        return false;
    }
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
        return true;
    default:
        break;
    }
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        const QStringList names = actions->actionNames();
        for (const QString& name : {QAccessibleActionInterface::pressAction(),
                 QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::showMenuAction()}) {
            if (names.contains(name)) {
                return true;
            }
        }
    }
    if (!iface->state().focusable || (widget && !(widget->focusPolicy() & Qt::TabFocus))) {
        return false;
    }
    const bool plainScrollArea = widget && qobject_cast<QAbstractScrollArea*>(widget) &&
        !qobject_cast<QAbstractItemView*>(widget) && iface->role() == QAccessible::Client;
    return !plainScrollArea;
}

/// Every shown element under `iface`, depth first; the items of a list only up to `itemsPerList`.
inline void collectAccessible(QAccessibleInterface* iface, QList<AccessibleNode>& into, int itemsPerList = 20)
{
    if (!iface || !iface->isValid() || iface->state().invisible) {
        return;
    }
    AccessibleNode node;
    node.role = iface->role();
    node.name = iface->text(QAccessible::Name).trimmed();
    node.description = iface->text(QAccessible::Description).trimmed();
    node.state = iface->state();
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        node.actions = actions->actionNames();
    }
    node.object = iface->object();
    node.where = iface->object() ? whereIs(iface->object())
                                 : QStringLiteral("item of ") +
            (iface->parent() && iface->parent()->object() ? whereIs(iface->parent()->object()) : QStringLiteral("?"));
    node.control = isActedOn(iface);
    into.append(node);
    const bool list = node.role == QAccessible::List || node.role == QAccessible::Table ||
        node.role == QAccessible::Tree || node.role == QAccessible::Row;
    const int count = iface->childCount();
    for (int i = 0; i < count && (!list || i < itemsPerList); ++i) {
        collectAccessible(iface->child(i), into, itemsPerList);
    }
}

/// The shown elements of every shown window of the application.
inline QList<AccessibleNode> accessibleTree()
{
    QList<AccessibleNode> nodes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            collectAccessible(QAccessible::queryAccessibleInterface(window), nodes);
        }
    }
    return nodes;
}

/// The shown controls without a name, as "role at where".
inline QStringList namelessControls(const QList<AccessibleNode>& nodes)
{
    QStringList found;
    for (const AccessibleNode& node : nodes) {
        if (node.control && node.name.isEmpty()) {
            found << QStringLiteral("role %1 at %2").arg(int(node.role)).arg(node.where);
        }
    }
    return found;
}

}  // namespace veskar::test
