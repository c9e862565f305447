#include "widgets/Theme.h"

#include "l10n/LocaleRecord.h"
#include "widgets/ColorExtension.h"

namespace veskar {
namespace {

QString css(const QColor& c)
{
    return ColorExtension::css(c);
}

QString px(double v)
{
    return QString::number(qRound(v)) + QStringLiteral("px");
}

}  // namespace

Theme::Theme()
    : Theme(ColorScheme::fromSeed(ColorScheme::lightBlueSeed, Brightness::light), ColorScheme::lightBlueSeed, false)
{ }

Theme::Theme(const ColorScheme& scheme, QRgb seed, bool pureBlack)
    : m_scheme(scheme), m_text(TextTheme::forScheme(scheme)), m_seed(seed), m_pureBlack(pureBlack)
{ }

Theme Theme::make(QRgb seed, Brightness brightness, bool pureBlack)
{
    const bool black = pureBlack && brightness == Brightness::dark;
    return Theme(ColorScheme::fromSeed(seed, brightness).toPureBlack(black), seed, pureBlack);
}

Theme Theme::withScheme(const ColorScheme& scheme)
{
    return Theme(scheme, scheme.primary.rgba(), false);
}

Theme Theme::withBrightness(Brightness brightness) const
{
    Theme t = make(m_seed, brightness, m_pureBlack);
    t.m_tokens = m_tokens;
    t.m_language = m_language;
    return t;
}

Theme Theme::withTokens(const ThemeTokens& tokens) const
{
    Theme t = *this;
    t.m_tokens = tokens;
    return t;
}

Theme Theme::withTextTheme(const TextTheme& text) const
{
    Theme t = *this;
    t.m_text = text;
    return t;
}

Theme Theme::withLanguage(const QString& localeName) const
{
    Theme t = *this;
    t.m_language = localeName;
    return t;
}

QString Theme::cjkFamily(const QString& localeName)
{
    // Han characters shared by the CJK languages are drawn in different forms in each; the
    // first CJK family in the list decides which forms the user sees.
    const std::optional<LocaleRecord> locale = LocaleRecord::fromString(localeName);
    const QString language = locale ? locale->language.toLower() : QString();
    if (language == u"ja")
        return QStringLiteral("Noto Sans CJK JP");
    if (language == u"ko")
        return QStringLiteral("Noto Sans CJK KR");
    if (language == u"zh") {
        const QString script = locale->script.value_or(QString());
        const QString country = locale->country.value_or(QString()).toUpper();
        const bool traditional = script.compare(u"Hant", Qt::CaseInsensitive) == 0 ||
            (script.isEmpty() && (country == u"TW" || country == u"HK" || country == u"MO"));
        if (traditional)
            return QStringLiteral("Noto Sans CJK TC");
    }
    return QStringLiteral("Noto Sans CJK SC");
}

QStringList Theme::fontFamilies(const QString& localeName)
{
    return {QStringLiteral("Noto Sans"), cjkFamily(localeName), emojiFamily()};
}

QFont Theme::font() const
{
    QFont f;
    f.setFamilies(fontFamilies(m_language));
    f.setPixelSize(qRound(m_text.bodyMedium.fontSize));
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
    const QColor disabled = ColorExtension::withOpacity(s.onSurface, m_tokens.states.disabledContent);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QString Theme::styleSheet() const
{
    const ColorScheme& s = m_scheme;
    const ThemeTokens& k = m_tokens;
    // Qt drops a radius larger than half the height, so a pill button takes exactly half of
    // its fixed height.
    const int height = k.sizes.buttonHeight;
    const QList<std::pair<const char*, QString>> values = {
        {"primary", css(s.primary)},
        {"onPrimary", css(s.onPrimary)},
        {"primaryHover", css(ColorExtension::blendDarken(s.primary, !s.isDark(), k.states.hover))},
        {"primaryPressed", css(ColorExtension::blendDarken(s.primary, !s.isDark(), k.states.pressed))},
        {"hoverLayer", css(ColorExtension::withOpacity(s.primary, k.states.hover))},
        {"pressedLayer", css(ColorExtension::withOpacity(s.primary, k.states.pressed))},
        {"disabledFill", css(ColorExtension::withOpacity(s.onSurface, k.states.disabledContainer))},
        {"disabledText", css(ColorExtension::withOpacity(s.onSurface, k.states.disabledContent))},
        {"outline", css(s.outline)},
        {"field", css(s.surfaceContainerHighest)},
        {"onSurface", css(s.onSurface)},
        {"tooltip", css(s.inverseSurface)},
        {"onTooltip", css(s.onInverseSurface)},
        {"menu", css(s.surfaceContainer)},
        {"dialog", css(s.surfaceContainerHigh)},
        {"base", css(s.surfaceContainerLowest)},
        {"selection", css(s.secondaryContainer)},
        {"onSelection", css(s.onSecondaryContainer)},
        {"border", px(k.sizes.border)},
        {"focusRing", px(k.sizes.focusRing)},
        {"buttonRadius", px(height / 2.0)},
        {"buttonInner", px(height - 2 * k.sizes.border)},
        {"buttonPadding", px(k.sizes.buttonPaddingX)},
        {"buttonWeight", QString::number(m_text.labelLarge.weight)},
        {"smallRadius", px(k.radius.extraSmall)},
        {"fieldPadding", px(k.spacing.s - k.sizes.border)},
        {"xs", px(k.spacing.xs)},
        {"s", px(k.spacing.s)},
        {"l", px(k.spacing.l)},
    };
    QString sheet = QStringLiteral(
        "QPushButton { background: {primary}; color: {onPrimary}; border: {border} solid {primary};"
        " border-radius: {buttonRadius}; min-height: {buttonInner}; max-height: {buttonInner};"
        " padding: 0 {buttonPadding}; font-weight: {buttonWeight}; }"
        "QPushButton:hover { background: {primaryHover}; border-color: {primaryHover}; }"
        "QPushButton:pressed { background: {primaryPressed}; border-color: {primaryPressed}; }"
        "QPushButton:focus { border-color: {outline}; }"
        "QPushButton:disabled { background: {disabledFill}; border-color: transparent; color: {disabledText}; }"
        "QPushButton[outlined=\"true\"] { background: transparent; color: {primary}; border-color: {outline}; }"
        "QPushButton[outlined=\"true\"]:hover { background: {hoverLayer}; }"
        "QPushButton[outlined=\"true\"]:pressed { background: {pressedLayer}; }"
        "QPushButton[outlined=\"true\"]:focus { border-color: {primary}; }"
        "QPushButton[outlined=\"true\"]:disabled { background: transparent; border-color: {disabledFill};"
        " color: {disabledText}; }"
        "QLineEdit, QPlainTextEdit, QTextEdit { background: {field}; color: {onSurface};"
        " border: {border} solid {outline}; border-radius: {smallRadius}; padding: {fieldPadding};"
        " selection-background-color: {primary}; selection-color: {onPrimary}; }"
        "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: {focusRing} solid {primary}; }"
        "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { color: {disabledText};"
        " border-color: {disabledFill}; }"
        "QToolTip { background: {tooltip}; color: {onTooltip}; border: none; padding: {xs} {s};"
        " border-radius: {smallRadius}; }"
        "QMenu { background: {menu}; color: {onSurface}; border-radius: {smallRadius}; padding: {s} 0; }"
        "QMenu::item { padding: {s} {l}; } QMenu::item:selected { background: {hoverLayer}; }"
        "QAbstractItemView { background: {base}; color: {onSurface}; border: {border} solid {outline};"
        " border-radius: {smallRadius}; selection-background-color: {selection}; selection-color: {onSelection}; }"
        "QDialog { background: {dialog}; }");
    for (const auto& [name, value] : values)
        sheet.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return sheet;
}

}  // namespace veskar
