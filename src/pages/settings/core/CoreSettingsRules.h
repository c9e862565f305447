#pragma once

#include "model/AppSettingProps.h"
#include "model/ClashConfig.h"
#include "model/NetworkProps.h"
#include "model/VpnProps.h"
#include "widgets/ListPageItem.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace veskar {

/// The records the core settings pages show and write, as one value.
struct CoreSettings {
    ClashConfig patch;
    NetworkProps network;
    AppSettingProps appSetting;
    VpnProps vpn;
    bool overrideDns = false;
    bool operator==(const CoreSettings&) const = default;
};

/// What the first run of this build stored, which the resets put back.
struct CoreSettingsDefaults {
    int mixedPort = 7890;
    QString dnsListen = QStringLiteral("0.0.0.0:1053");
};

/// The rows of the general, network and DNS pages as one table: each row reads one field of
/// the settings and writes a copy of them in which that field alone differs (nested records
/// copied along the path). The pages build a kit row per entry; nothing here knows widgets.
namespace CoreSettingsRules {

enum class Page { general, network, dns };
/// Which stored record a row writes, and so which notifier carries the change.
enum class Record { patch, network, appSetting, overrideDns };
enum class Kind { toggle, options, input, list, map };

/// A text on screen: a catalogue key, or shown as it is (level and mode names, addresses).
struct Text {
    QString value;
    bool isKey = false;
    bool operator==(const Text&) const = default;
};

struct Row {
    QString name;  // the kit row's object name is the name with "Row" after it
    Page page = Page::general;
    std::optional<QString> sectionKey;  // the header of the section the row opens
    Kind kind = Kind::toggle;
    Record record = Record::patch;
    QString titleKey;
    std::optional<QString> descriptionKey;  // a fixed subtitle; rows without show their value
    QString icon;  // none: empty

    // Switches.
    std::function<bool(const CoreSettings&)> isOn;
    std::function<void(CoreSettings&, bool)> setOn;
    // Options: the dialog's choices in order; an option is written as chosen.
    QList<QVariant> options;
    std::function<QVariant(const CoreSettings&)> chosen;
    std::function<Text(const QVariant&)> label;
    std::function<void(CoreSettings&, const QVariant&)> setOption;
    // Inputs: the text shown and edited; a text that fails its check throws the failure text.
    std::function<QString(const CoreSettings&)> text;
    std::optional<QString> suffixKey;
    std::function<std::optional<QString>(const CoreSettingsDefaults&)> resetValue;
    std::function<void(CoreSettings&, const QString&)> setText;
    // Lists and maps.
    std::function<QList<ListPageItem>(const CoreSettings&)> items;
    std::function<void(CoreSettings&, const QList<ListPageItem>&)> setItems;
    bool editorResets = false;  // the editor's title bar has its own reset (the bypass list)
    bool isScaffold = false;  // the editor's side sheet shows the actions it installs

    /// None: always shown.
    std::function<bool(const CoreSettings&)> visible;
    /// A text shown with a copy action below the row's subtitle; none or empty: nothing.
    std::function<QString(const CoreSettings&)> copyable;
};

/// The rows of a page in the order shown.
const QList<Row>& rows(Page page);
/// The row of that name on any page; the dashboard's sheets show some of them too.
const Row& row(const QString& name);

/// What the row shows under its title: the description or the value.
Text subtitle(const Row& row, const CoreSettings& settings);
bool isVisible(const Row& row, const CoreSettings& settings);

/// What a change leads to: new settings, a failure to show (nothing written), or nothing.
struct Outcome {
    std::optional<CoreSettings> next;
    QString failure;
};
CoreSettings toggled(const Row& row, CoreSettings settings, bool on);
/// A dismissed dialog (none) changes nothing.
std::optional<CoreSettings> chose(const Row& row, CoreSettings settings, const std::optional<QVariant>& option);
Outcome entered(const Row& row, CoreSettings settings, const std::optional<QString>& text);
CoreSettings edited(const Row& row, CoreSettings settings, const QList<ListPageItem>& items);

// The checks of the input rows; each returns the value to store or throws the failure text.
int wholeNumber(const QString& text);
int mixedPort(const QString& text);
int keepAliveInterval(const QString& text);
QString testUrl(const QString& text);

/// The editors' items and the values they give back. A map built from items keeps each key at
/// its first place with its last value.
QList<ListPageItem> listItems(const QStringList& list);
QList<ListPageItem> mapItems(const StringMap& map);
QStringList listOf(const QList<ListPageItem>& items);
StringMap mapOf(const QList<ListPageItem>& items);

/// The resets: what each puts back, everything else kept.
CoreSettings resetNetwork(CoreSettings settings);
CoreSettings resetDns(CoreSettings settings, const CoreSettingsDefaults& defaults);
CoreSettings resetBypass(CoreSettings settings);

/// A fresh random secret for the core's external controller.
QString newControllerSecret();

}  // namespace CoreSettingsRules

}  // namespace veskar
