#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QWidget>

namespace veskar {
namespace {

// Scope roots and their hosts; looked up on every paint, so a hash rather than a search
// through each ancestor's children.
QHash<const QWidget*, ThemeHost*>& scopes()
{
    static QHash<const QWidget*, ThemeHost*> map;
    return map;
}

QString& currentLanguage()
{
    static QString language;
    return language;
}

// Menus, dialogs and the lists of combo boxes: few, short-lived windows, which take the
// theme's window sheet ahead of any sheet of their own.
bool takesWindowSheet(const QWidget* widget)
{
    return widget->isWindow() &&
        (qobject_cast<const QMenu*>(widget) || qobject_cast<const QDialog*>(widget) ||
            widget->inherits("QComboBoxPrivateContainer"));
}

void applyWindowSheet(QWidget* widget)
{
    // The window's own sheet, kept aside the first time, so a theme change can put the new
    // window sheet ahead of it again.
    static const char* const ownSheet = "_veskar_own_style_sheet";
    QVariant own = widget->property(ownSheet);
    if (!own.isValid()) {
        own = widget->styleSheet();
        widget->setProperty(ownSheet, own);
    }
    const QString sheet = ThemeHost::of(widget).windowStyleSheet() + own.toString();
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

}  // namespace

ThemeHost::ThemeHost(QWidget* root) : QObject(root), m_root(root)
{
    if (m_root) {
        scopes().insert(m_root, this);
        m_root->installEventFilter(this);
        watchArrivals();
    }
}

void ThemeHost::watchArrivals()
{
    static bool watching = false;
    if (watching || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    watching = true;
    qApp->installEventFilter(&application());
}

void ThemeHost::adopt(QWidget* widget)
{
    // Under style sheets Qt hands a palette down only when it changes: a stock widget made
    // elsewhere (a label from a row builder, a dialog's parts) would keep the application's
    // colours inside a scope of another brightness. A widget with a palette of its own keeps it.
    if (widget->isWindow() || widget->testAttribute(Qt::WA_SetPalette) || scopes().contains(widget))
        return;
    if (&hostOf(widget) == &application())
        return;
    widget->setPalette(QPalette());
}

ThemeHost::~ThemeHost()
{
    if (m_root)
        scopes().remove(m_root);
}

ThemeHost& ThemeHost::application()
{
    // Never destroyed: widgets may ask for it until the very end.
    static ThemeHost* host = [] {
        // The colours and fonts of a widget's own style sheet reach the stock widgets inside it.
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
        return new ThemeHost(nullptr);
    }();
    return *host;
}

ThemeHost& ThemeHost::hostOf(const QWidget* widget)
{
    const auto& map = scopes();
    for (const QWidget* w = widget; w && !map.isEmpty(); w = w->parentWidget()) {
        if (ThemeHost* host = map.value(w))
            return *host;
    }
    return application();
}

const Theme& ThemeHost::of(const QWidget* widget)
{
    return hostOf(widget).m_theme;
}

QEvent::Type ThemeHost::changeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

ThemeHost* ThemeHost::pin(QWidget* root, const Theme& theme)
{
    ThemeHost* host = scopes().value(root);
    if (!host)
        host = new ThemeHost(root);
    host->m_derive = nullptr;
    host->change(theme);
    return host;
}

ThemeHost* ThemeHost::derive(QWidget* root, Derive derive)
{
    ThemeHost* host = scopes().value(root);
    if (!host)
        host = new ThemeHost(root);
    host->m_derive = std::move(derive);
    host->refreshDerived();
    return host;
}

void ThemeHost::setLanguage(const QString& localeName)
{
    if (currentLanguage() == localeName)
        return;
    currentLanguage() = localeName;
    application().change(application().m_theme);
    const QList<ThemeHost*> hosts = scopes().values();
    for (ThemeHost* host : hosts)
        host->change(host->m_theme);
}

QString ThemeHost::language()
{
    return currentLanguage();
}

void ThemeHost::setTheme(const Theme& theme)
{
    m_derive = nullptr;
    change(theme);
}

void ThemeHost::refreshDerived()
{
    if (!m_derive || !m_root)
        return;
    const QWidget* outer = m_root->parentWidget();
    change(m_derive(outer ? of(outer) : application().m_theme));
}

void ThemeHost::change(const Theme& theme)
{
    // A host applies its first theme even when it equals the default, so the stock controls
    // get its palette and font.
    const Theme stamped = theme.withLanguage(currentLanguage());
    if (stamped == m_theme && m_applied)
        return;
    m_theme = stamped;
    m_applied = true;
    // The stock windows take their sheet when they arrive, also where no scope exists.
    watchArrivals();
    applyToRoot();
    broadcast();
    emit themeChanged();
}

void ThemeHost::applyToRoot()
{
    // No style sheet here: the application style draws the stock controls from the theme of
    // each widget, and a sheet would make Qt style every widget through its sheet style.
    if (m_root) {
        m_root->setPalette(m_theme.palette());
        m_root->setFont(m_theme.font());
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setPalette(m_theme.palette());
        QApplication::setFont(m_theme.font());
    }
}

void ThemeHost::broadcast()
{
    // Every widget of the scope hears of the change; a nested scope that follows this one
    // computes its theme again and tells its own widgets, a pinned one keeps its theme.
    const std::function<void(QWidget*, bool)> visit = [&visit, this](QWidget* w, bool isRoot) {
        if (!isRoot) {
            if (ThemeHost* nested = scopes().value(w); nested && nested != this) {
                nested->refreshDerived();
                return;
            }
        }
        QEvent event(changeEvent());
        QCoreApplication::sendEvent(w, &event);
        const QObjectList children = w->children();
        for (QObject* child : children) {
            if (child->isWidgetType())
                visit(static_cast<QWidget*>(child), false);
        }
    };
    if (m_root) {
        visit(m_root, true);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows)
            visit(w, false);
    }
}

bool ThemeHost::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_root) {
        // The application's host watches every widget arrive in its place, and the stock
        // windows hear of theme changes too. Every object of the application passes here, some
        // from libraries built without type information (the chat's web engine): the event's
        // type is read first, the object only for the events this acts on.
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::ParentChange && type != changeEvent())
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool arrives = event->type() == QEvent::Polish || event->type() == QEvent::ParentChange;
        if (arrives)
            adopt(widget);
        if ((event->type() == QEvent::Polish || event->type() == changeEvent()) && takesWindowSheet(widget))
            applyWindowSheet(widget);
        return false;
    }
    // A tree is often built apart and put in its place before it is shown: the scope looks
    // around again when it moves and when it is first shown.
    if (watched == m_root && (event->type() == QEvent::ParentChange || event->type() == QEvent::Polish))
        refreshDerived();
    return QObject::eventFilter(watched, event);
}

}  // namespace veskar
