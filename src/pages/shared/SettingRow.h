#pragma once

#include "widgets/ListPageItem.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

namespace veskar {

/// A text on screen: a catalogue key, or shown as it is (level and mode names, addresses).
struct SettingText {
    QString value;
    bool isKey = false;
    bool operator==(const SettingText&) const = default;
};

/// The kit row a setting becomes: a switch, a choice in a dialog, a text typed in a dialog, or
/// a list or map edited on a page of its own.
enum class SettingKind { toggle, options, input, list, map };

/// One row of a settings page as data. It reads one field of the page's settings value
/// (`Settings`) and writes a copy of the value in which that field alone differs; the page
/// builds a kit row per entry and stores the copy. Nothing here knows widgets.
template<class Settings> struct SettingRow {
    QString name;  // the kit row's object name is the name with "Row" after it
    std::optional<QString> sectionKey;  // the header of the section the row opens
    SettingKind kind = SettingKind::toggle;
    QString titleKey;
    std::optional<QString> descriptionKey;  // a fixed subtitle; rows without show their value
    QString icon;  // none: empty

    // Switches.
    std::function<bool(const Settings&)> isOn;
    std::function<void(Settings&, bool)> setOn;
    // Options: the dialog's choices in order; an option is written as chosen.
    QList<QVariant> options;
    std::function<QVariant(const Settings&)> chosen;
    std::function<SettingText(const QVariant&)> label;
    std::function<void(Settings&, const QVariant&)> setOption;
    // Inputs: the text shown and edited; a text that fails its check throws the failure text.
    std::function<QString(const Settings&)> text;
    std::optional<QString> suffixKey;
    std::function<void(Settings&, const QString&)> setText;
    // Lists and maps.
    std::function<QList<ListPageItem>(const Settings&)> items;
    std::function<void(Settings&, const QList<ListPageItem>&)> setItems;

    /// None: always shown.
    std::function<bool(const Settings&)> visible;
    /// A text shown with a copy action below the row's subtitle; none or empty: nothing.
    std::function<QString(const Settings&)> copyable;
};

/// What a typed text leads to: new settings, a failure to show (nothing written), or nothing.
template<class Settings> struct SettingOutcome {
    std::optional<Settings> next;
    QString failure;
};

/// What the rows show and what a change on them writes, the same for every settings page.
namespace SettingRows {

/// A switch over one flag of the settings value, titled by its name.
template<class Settings>
SettingRow<Settings> flag(const QString& name, const QString& descriptionKey, bool Settings::*field)
{
    SettingRow<Settings> row;
    row.name = name;
    row.kind = SettingKind::toggle;
    row.titleKey = name;
    row.descriptionKey = descriptionKey;
    row.isOn = [field](const Settings& settings) {
        return settings.*field;
    };
    row.setOn = [field](Settings& settings, bool on) {
        settings.*field = on;
    };
    return row;
}

/// What the row shows under its title: the description or the value.
template<class Settings> SettingText subtitle(const SettingRow<Settings>& row, const Settings& settings)
{
    if (row.descriptionKey) {
        return SettingText{*row.descriptionKey, true};
    }
    switch (row.kind) {
    case SettingKind::options:
        return row.label(row.chosen(settings));
    case SettingKind::input:
        return SettingText{row.text(settings), false};
    default:
        return SettingText{};
    }
}

template<class Settings> bool isVisible(const SettingRow<Settings>& row, const Settings& settings)
{
    return !row.visible || row.visible(settings);
}

template<class Settings> Settings toggled(const SettingRow<Settings>& row, Settings settings, bool on)
{
    row.setOn(settings, on);
    return settings;
}

/// A dismissed dialog (none), or an option that is not the row's, changes nothing.
template<class Settings>
std::optional<Settings> chose(const SettingRow<Settings>& row, Settings settings, const std::optional<QVariant>& option)
{
    if (!option || !row.options.contains(*option)) {
        return std::nullopt;
    }
    row.setOption(settings, *option);
    return settings;
}

template<class Settings>
SettingOutcome<Settings> entered(const SettingRow<Settings>& row, Settings settings, const std::optional<QString>& text)
{
    if (!text) {
        return {};
    }
    try {
        row.setText(settings, *text);
    } catch (const std::exception& failure) {
        return SettingOutcome<Settings>{std::nullopt, QString::fromUtf8(failure.what())};
    }
    return SettingOutcome<Settings>{settings, QString()};
}

template<class Settings>
Settings edited(const SettingRow<Settings>& row, Settings settings, const QList<ListPageItem>& items)
{
    row.setItems(settings, items);
    return settings;
}

}  // namespace SettingRows

}  // namespace veskar
