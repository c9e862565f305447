#pragma once

#include "widgets/Theme.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace veskar {

/// Holds the current theme of the application or of one widget and everything inside it.
/// Widgets never keep a copy: they read ThemeHost::of(this) when they paint and re-read
/// fonts and durations when they receive changeEvent(), which every widget of a scope gets
/// after its theme changed (and a widget moved into another scope gets as ParentChange).
class ThemeHost : public QObject {
    Q_OBJECT
public:
    /// How a scope's theme follows the theme around it.
    using Derive = std::function<Theme(const Theme& outer)>;

    /// The application's current theme: every widget outside a scope reads it.
    static ThemeHost& application();
    /// The theme of the nearest scope around the widget (its own included), else the
    /// application's.
    static const Theme& of(const QWidget* widget);
    static ThemeHost& hostOf(const QWidget* widget);
    /// Gives root and everything inside it a theme of its own. The host is a child of root.
    static ThemeHost* pin(QWidget* root, const Theme& theme);
    /// Gives root a theme computed from the theme around it, computed again whenever that
    /// theme changes, root moves elsewhere, or root is first shown.
    static ThemeHost* derive(QWidget* root, Derive derive);
    /// The user-interface language (a locale name such as "ja" or "zh_TW"): every scope's
    /// theme carries it, so fonts draw Chinese, Japanese and Korean text in that language's
    /// forms. The application root sets it after each language change; open windows follow.
    static void setLanguage(const QString& localeName);
    static QString language();
    /// The type of the event that tells a widget its theme changed.
    static QEvent::Type changeEvent();

    const Theme& theme() const { return m_theme; }
    QWidget* root() const { return m_root; }
    /// A new theme (for a derived scope: a fixed one from now on); repaints the scope.
    void setTheme(const Theme& theme);

signals:
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ThemeHost(QWidget* root);
    ~ThemeHost() override;

    static void watchArrivals();
    static void adopt(QWidget* widget);
    void refreshDerived();
    void change(const Theme& theme);
    void applyToRoot();
    void broadcast();

    QWidget* m_root;
    Theme m_theme;
    Derive m_derive;
    bool m_applied = false;
};

}  // namespace veskar
