#pragma once

#include "model/AppSettingProps.h"
#include "model/ClashConfig.h"
#include "model/NetworkProps.h"
#include "model/VpnProps.h"
#include "pages/shared/SettingRow.h"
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

/// The rows of the general, network and DNS pages as one table of settings rows over
/// CoreSettings (nested records copied along the path). The pages build a kit row per entry;
/// nothing here knows widgets.
namespace CoreSettingsRules {

enum class Page { general, network, dns };
/// Which stored record a row writes, and so which notifier carries the change.
enum class Record { patch, network, appSetting, overrideDns };

/// A settings row with what only the core pages have: where it is shown, which record it
/// writes, what an input's reset puts back and how its editor behaves.
struct Row : SettingRow<CoreSettings> {
    Page page = Page::general;
    Record record = Record::patch;
    std::function<std::optional<QString>(const CoreSettingsDefaults&)> resetValue;
    bool editorResets = false;  // the editor's title bar has its own reset (the bypass list)
    bool isScaffold = false;  // the editor's side sheet shows the actions it installs
};

/// The rows of a page in the order shown.
const QList<Row>& rows(Page page);
/// The row of that name on any page; the dashboard's sheets show some of them too.
const Row& row(const QString& name);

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
