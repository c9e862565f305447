/*
 * Translates stored key codes, modifiers and actions into text for the user and into bindings for
 * the system. Labels come from a hash built on first use, modifiers from a constant table indexed
 * by the enum's value. Both the binding and the readable combination go through that table, so a
 * modifier's label and its system counterpart stay in one row.
 */
#include "shell/KeyboardKeys.h"

#include "l10n/AppLocalizations.h"

#include <QHash>

namespace veskar {
namespace {

constexpr int kPage = 0x70000;
constexpr int kFn = 0x12;

QHash<int, QString> buildLabels()
{
    QHash<int, QString> labels;
    // Letters have consecutive usages: i = 0 gives 0x70004 for A and i = 25 gives 0x7001D for Z.
    for (int i = 0; i < 26; ++i) {
        labels.insert(kPage + 0x04 + i, QString(QChar(u'A' + i)));
    }
    // Digits start at 1, not 0: i = 8 gives 0x70026 for 9, and 0 comes after it at 0x70027, so it
    // is added on its own.
    for (int i = 0; i < 9; ++i) {
        labels.insert(kPage + 0x1E + i, QString::number(i + 1));
    }
    labels.insert(kPage + 0x27, QStringLiteral("0"));
    const std::pair<int, const char16_t*> named[] = {
        {0x28, u"ENTER"},
        {0x29, u"ESCAPE"},
        {0x2A, u"BACKSPACE"},
        {0x2B, u"TAB"},
        {0x2C, u"SPACE"},
        {0x2D, u"-"},
        {0x2E, u"="},
        {0x2F, u"["},
        {0x30, u"]"},
        {0x31, u"\\"},
        {0x33, u";"},
        {0x34, u"\""},
        {0x35, u"`"},
        {0x36, u","},
        {0x37, u"."},
        {0x38, u"/"},
        {0x39, u"CAPSLOCK"},
        {0x4A, u"HOME"},
        {0x4B, u"PAGEUP"},
        {0x4C, u"DELETE"},
        {0x4D, u"END"},
        {0x4E, u"PAGEDOWN"},
        {0x4F, u"\u2192"},
        {0x50, u"\u2190"},
        {0x51, u"\u2193"},
        {0x52, u"\u2191"},
        {0xE0, u"CTRL"},
        {0xE4, u"CTRL"},
        {0xE1, u"SHIFT"},
        {0xE5, u"SHIFT"},
        {0xE2, u"ALT"},
        {0xE6, u"ALT"},
        {0xE3, u"WIN"},
        {0xE7, u"WIN"},
    };
    for (const auto& [usage, text] : named) {
        labels.insert(kPage + usage, QString::fromUtf16(text));
    }
    // F1 to F12 are consecutive as well: i = 4 gives 0x7003E, labelled F5.
    for (int i = 0; i < 12; ++i) {
        labels.insert(kPage + 0x3A + i, QStringLiteral("F%1").arg(i + 1));
    }
    // Fn is stored as its bare code, without the page base added to the other keys.
    labels.insert(kFn, QStringLiteral("FN"));
    return labels;
}

// Each stored modifier, the system's modifier of the same name and its label.
struct ModifierRow {
    KeyboardModifier stored;
    HotKeyModifier system;
    const char* label;
};
constexpr ModifierRow kModifiers[] = {
    {KeyboardModifier::alt, HotKeyModifier::alt, "ALT"},
    {KeyboardModifier::capsLock, HotKeyModifier::capsLock, "CAPSLOCK"},
    {KeyboardModifier::control, HotKeyModifier::control, "CTRL"},
    {KeyboardModifier::fn, HotKeyModifier::fn, "FN"},
    {KeyboardModifier::meta, HotKeyModifier::meta, "WIN"},
    {KeyboardModifier::shift, HotKeyModifier::shift, "SHIFT"},
};

// modifierRow uses the enum value as the row number, so a reordered row would silently give the
// wrong modifier. This check turns that into a build error; a new modifier needs its own row and a
// higher bound in the loop.
static_assert(
    [] {
        for (int i = 0; i < 6; ++i) {
            if (static_cast<int>(kModifiers[i].stored) != i) {
                return false;
            }
        }
        return true;
    }(),
    "rows in the order of KeyboardModifier");

const ModifierRow& modifierRow(KeyboardModifier modifier)
{
    return kModifiers[static_cast<int>(modifier)];
}

}  // namespace

QString KeyboardKeys::label(int key)
{
    // Built on the first call and kept for the rest of the run.
    static const QHash<int, QString> labels = buildLabels();
    return labels.value(key, QStringLiteral("Unknown"));
}

QString KeyboardKeys::actionMessage(const QString& actionName)
{
    return appLocalizations().lookupKey(QStringLiteral("action_") + actionName);
}

QString KeyboardKeys::actionMessage(HotAction action)
{
    return actionMessage(enumName(action));
}

std::optional<HotKeyBinding> KeyboardKeys::binding(const HotKeyAction& action)
{
    if (!action.key || action.modifiers.empty()) {
        return std::nullopt;
    }
    HotKeyBinding binding;
    binding.key = static_cast<std::uint32_t>(*action.key);
    for (const KeyboardModifier modifier : action.modifiers) {
        // The system's value is looked up, not cast, so the two enums need not number their
        // modifiers alike.
        binding.modifiers = binding.modifiers | modifierRow(modifier).system;
    }
    return binding;
}

// Modifiers appear in the order the record holds them. Alt with key 0x7003E gives "ALT+F5";
// without a key only "ALT" is left, and an empty record gives an empty text.
QString KeyboardKeys::combination(const HotKeyAction& action)
{
    QStringList parts;
    for (const KeyboardModifier modifier : action.modifiers) {
        parts.append(QLatin1String(modifierRow(modifier).label));
    }
    if (action.key) {
        parts.append(label(*action.key));
    }
    return parts.join(QLatin1Char('+'));
}

}  // namespace veskar
