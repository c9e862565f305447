/*
 * Holds a colour scheme, text scale, tokens and locale name as one value, and converts them into
 * what Qt takes: a font, a palette and a style sheet, each built anew on every call. The functions
 * starting with "with" return a changed copy and leave the source alone. The seed and the pure
 * black choice are kept beside the scheme, because a change of brightness generates the scheme
 * again from them.
 */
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
    // Black applies only to a dark scheme, but the unreduced choice is what gets stored. A light
    // theme made with pureBlack true therefore turns black once withBrightness() rebuilds it as
    // dark.
    const bool black = pureBlack && brightness == Brightness::dark;
    return Theme(ColorScheme::fromSeed(seed, brightness).toPureBlack(black), seed, pureBlack);
}

Theme Theme::withScheme(const ColorScheme& scheme)
{
    // The primary colour serves as the seed, so a later withBrightness() generates a scheme from
    // that colour instead of keeping the one given here.
    return Theme(scheme, scheme.primary.rgba(), false);
}

Theme Theme::withBrightness(Brightness brightness) const
{
    // make() knows only the seed, brightness and black choice, so tokens and language are carried
    // over by hand. The text scale is the one built for the new scheme, in its colours; a scale
    // set with withTextTheme() has to be set again.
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
    // A name that cannot be parsed leaves the language empty, which matches no branch and falls
    // through to the last return. Inside the "zh" branch the locale is thus known to be set.
    const QString language = locale ? locale->language.toLower() : QString();
    if (language == u"ja")
        return QStringLiteral("Noto Sans CJK JP");
    if (language == u"ko")
        return QStringLiteral("Noto Sans CJK KR");
    if (language == u"zh") {
        const QString script = locale->script.value_or(QString());
        const QString country = locale->country.value_or(QString()).toUpper();
        // A given script decides alone, and the country counts only without one: "zh" with TW is
        // traditional, while "zh" with Hans and TW is not.
        const bool traditional = script.compare(u"Hant", Qt::CaseInsensitive) == 0 ||
            (script.isEmpty() && (country == u"TW" || country == u"HK" || country == u"MO"));
        if (traditional)
            return QStringLiteral("Noto Sans CJK TC");
    }
    return QStringLiteral("Noto Sans CJK SC");
}

QStringList Theme::fontFamilies(const QString& localeName)
{
    // The order matters: Qt tries the families in turn for each character, so the CJK and emoji
    // fonts fill in what the first one lacks.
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
    // setColor() without a group writes every colour group, so the disabled colours must be set
    // after the general ones or they would be overwritten.
    const QColor disabled = ColorExtension::withOpacity(s.onSurface, m_tokens.states.disabledContent);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    // A field's hint is its text colour at half its opacity, enabled or not.
    const auto half = [](QColor c) {
        // Adding 1 rounds the half up: an alpha of 255 becomes 128, and 97 becomes 49.
        c.setAlpha((c.alpha() + 1) / 2);
        return c;
    };
    p.setColor(QPalette::PlaceholderText, half(s.onSurface));
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, half(disabled));
    return p;
}

QString Theme::windowStyleSheet() const
{
    const ColorScheme& s = m_scheme;
    const ThemeTokens& k = m_tokens;
    // Each key must match a name in braces in the sheet below; a name without an entry would stay
    // in the text as it is.
    const QList<std::pair<const char*, QString>> values = {
        {"hoverLayer", css(ColorExtension::withOpacity(s.primary, k.states.hover))},
        {"outline", css(s.outline)},
        {"onSurface", css(s.onSurface)},
        {"menu", css(s.surfaceContainer)},
        {"dialog", css(s.surfaceContainerHigh)},
        {"base", css(s.surfaceContainerLowest)},
        {"selection", css(s.secondaryContainer)},
        {"onSelection", css(s.onSecondaryContainer)},
        {"border", px(k.sizes.border)},
        {"smallRadius", px(k.radius.extraSmall)},
        {"s", px(k.spacing.s)},
        {"l", px(k.spacing.l)},
    };
    QString sheet = QStringLiteral(
        "QMenu { background: {menu}; color: {onSurface}; border-radius: {smallRadius}; padding: {s} 0; }"
        "QMenu::item { padding: {s} {l}; } QMenu::item:selected { background: {hoverLayer}; }"
        "QAbstractItemView { background: {base}; color: {onSurface}; border: {border} solid {outline};"
        " border-radius: {smallRadius}; selection-background-color: {selection}; selection-color: {onSelection}; }"
        "QDialog { background: {dialog}; }");
    // The braces are part of the search text, so the key "s" replaces {s} but leaves {smallRadius}
    // alone. The sheet's own block braces are followed by a space and so match no key.
    for (const auto& [name, value] : values)
        sheet.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return sheet;
}

}  // namespace veskar
