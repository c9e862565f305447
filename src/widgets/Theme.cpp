#include "widgets/Theme.h"

#include "widgets/ColorExtension.h"

namespace veskar {
namespace {

TextTheme makeTextTheme(const ColorScheme& s)
{
    auto st = [&s](double size, int weight, double spacing = 0) {
        return TextStyle{size, weight, s.onSurface, spacing, 0};
    };
    TextTheme t;
    t.displayLarge = st(57, 400);
    t.displayMedium = st(45, 400);
    t.displaySmall = st(36, 400);
    t.headlineLarge = st(32, 400);
    t.headlineMedium = st(28, 400);
    t.headlineSmall = st(24, 400);
    t.titleLarge = st(22, 400);
    t.titleMedium = st(16, 500, 0.15);
    t.titleSmall = st(14, 500, 0.1);
    t.bodyLarge = st(16, 400, 0.5);
    t.bodyMedium = st(14, 400, 0.25);
    t.bodySmall = st(12, 400, 0.4);
    t.labelLarge = st(14, 500, 0.1);
    t.labelMedium = st(12, 500, 0.5);
    t.labelSmall = st(11, 500, 0.5);
    return t;
}

QString css(const QColor& c)
{
    return ColorExtension::css(c);
}

}  // namespace

Theme Theme::make(QRgb seed, Brightness brightness, bool pureBlack)
{
    ColorScheme scheme = ColorScheme::fromSeed(seed, brightness);
    if (brightness == Brightness::dark)
        scheme = scheme.toPureBlack(pureBlack);
    return withScheme(scheme);
}

Theme Theme::withScheme(const ColorScheme& scheme)
{
    Theme t;
    t.m_scheme = scheme;
    t.m_text = makeTextTheme(scheme);
    return t;
}

QFont Theme::font() const
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC"), emojiFamily()});
    f.setPixelSize(14);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QPalette Theme::palette() const
{
    const ColorScheme& s = m_scheme;
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Button, s.surfaceContainer);
    p.setColor(QPalette::ButtonText, s.primary);
    p.setColor(QPalette::BrightText, s.onPrimary);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.onInverseSurface);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::Light, s.surfaceBright);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, s.shadow);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, ColorExtension::withOpacity(s.onSurface, 0.38));
    return p;
}

QString Theme::styleSheet() const
{
    const ColorScheme& s = m_scheme;
    const QColor disabledText = ColorExtension::withOpacity(s.onSurface, 0.38);
    const QColor disabledFill = ColorExtension::withOpacity(s.onSurface, 0.12);
    const QColor hover = ColorExtension::withOpacity(s.primary, 0.08);
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
               " padding: 8px 24px; font-weight: 500; }"
               "QPushButton:hover { background: %3; }"
               "QPushButton:disabled { background: %4; color: %5; }"
               "QPushButton[outlined=\"true\"] { background: transparent; color: %1;"
               " border: 1px solid %6; }"
               "QPushButton[outlined=\"true\"]:hover { background: %7; }"
               "QLineEdit, QPlainTextEdit, QTextEdit { background: %8; color: %9;"
               " border: 1px solid %6; border-radius: 4px; padding: 6px; selection-background-color: %1;"
               " selection-color: %2; }"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid %1; }"
               "QToolTip { background: %10; color: %11; border: none; padding: 4px 8px;"
               " border-radius: 4px; }"
               "QMenu { background: %12; color: %9; border-radius: 4px; padding: 8px 0; }"
               "QMenu::item { padding: 8px 16px; } QMenu::item:selected { background: %7; }"
               "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
               "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
               "QScrollBar::handle { background: %13; border-radius: 4px; min-height: 24px;"
               " min-width: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
               "QDialog { background: %14; }"
               "QLabel, QCheckBox, QRadioButton { color: %9; }")
        .arg(css(s.primary), css(s.onPrimary), css(s.primary.lighter(110)), css(disabledFill),
             css(disabledText), css(s.outline), css(hover), css(s.surfaceContainerHighest),
             css(s.onSurface))
        .arg(css(s.inverseSurface), css(s.onInverseSurface), css(s.surfaceContainer),
             css(s.outline), css(s.surfaceContainerHigh));
}

}  // namespace veskar
