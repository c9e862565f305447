/*
 * Maps the proxy setting to GNOME's settings objects and back. `open` runs before any access,
 * loads GIO and creates one object for the main schema and one for each protocol; the destructor
 * releases them. Strings and lists returned by GIO are owned here and freed after copying. Reading
 * and writing walk the protocols by index, so the child names, the server fields and `m_servers`
 * must keep the same order.
 */
#include "platform/linux/GnomeProxySettings.h"

#include "platform/linux/GioFunctions.h"
#include "platform/linux/ProxyServerText.h"

#include <QLoggingCategory>

namespace veskar {

Q_LOGGING_CATEGORY(lcGnomeProxy, "veskar.platform.proxy")

namespace {

constexpr const char* kSchema = "org.gnome.system.proxy";
constexpr std::array<const char*, 4> kChildren{"http", "https", "ftp", "socks"};

std::array<std::string SystemProxySetting::*, 4> serverFields()
{
    return {&SystemProxySetting::httpServer, &SystemProxySetting::httpsServer, &SystemProxySetting::ftpServer,
        &SystemProxySetting::socksServer};
}

// Takes ownership of `text`: copies it, then frees it with GLib's own function. Null gives an
// empty string.
std::string takeString(const GioFunctions& g, gchar* text)
{
    std::string out = text ? text : "";
    g.free(text);
    return out;
}

}  // namespace

GnomeProxySettings::GnomeProxySettings() : GnomeProxySettings(gio)
{ }

GnomeProxySettings::GnomeProxySettings(GioLoader loadGio) : m_loadGio(std::move(loadGio))
{ }

bool GnomeProxySettings::open() const
{
    if (m_opened) {
        return m_proxy != nullptr;
    }
    // Set before the attempt, so a failure is final too: later calls see a null `m_proxy` and
    // return false without loading again.
    m_opened = true;
    m_gio = m_loadGio();
    // The schema must be checked first, because `g_settings_new` aborts the program when it is not
    // installed.
    if (!m_gio || !hasSettingsSchema(*m_gio, kSchema)) {
        qCDebug(lcGnomeProxy) << "GNOME proxy settings unavailable";
        return false;
    }
    qCDebug(lcGnomeProxy) << "GNOME proxy settings opened";
    m_proxy = m_gio->settings_new(kSchema);
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        m_servers[i] = m_gio->settings_get_child(m_proxy, kChildren[i]);
    }
    return true;
}

GnomeProxySettings::~GnomeProxySettings()
{
    for (GSettings* child : m_servers) {
        if (child) {
            m_gio->object_unref(child);
        }
    }
    if (m_proxy) {
        m_gio->object_unref(m_proxy);
    }
}

bool GnomeProxySettings::available() const
{
    return open();
}

std::optional<SystemProxySetting> GnomeProxySettings::read() const
{
    if (!open()) {
        return std::nullopt;
    }
    SystemProxySetting setting;
    const std::string mode = takeString(*m_gio, m_gio->settings_get_string(m_proxy, "mode"));
    const std::string url = takeString(*m_gio, m_gio->settings_get_string(m_proxy, "autoconfig-url"));
    // Servers and script address are filled in whatever the mode is; only these flags tell which
    // of them is in force, and with mode "none" all three are false.
    setting.useServers = mode == "manual";
    // "auto" without a script address means automatic detection.
    setting.useAutoConfigUrl = mode == "auto" && !url.empty();
    setting.autoDetect = mode == "auto" && url.empty();
    setting.autoConfigUrl = url;

    gchar** hosts = m_gio->settings_get_strv(m_proxy, "ignore-hosts");
    for (gchar** h = hosts; h && *h; ++h) {
        setting.bypass.emplace_back(*h);
    }
    m_gio->strfreev(hosts);

    for (std::size_t i = 0; i < m_servers.size(); ++i) {
        const std::string host = takeString(*m_gio, m_gio->settings_get_string(m_servers[i], "host"));
        const int port = m_gio->settings_get_int(m_servers[i], "port");
        setting.*serverFields()[i] = ProxyServerText::join(host, port);
    }
    return setting;
}

bool GnomeProxySettings::write(const SystemProxySetting& setting)
{
    if (!open()) {
        return false;
    }
    // Fixed servers win over a script, and a script or detection over "none". The address is
    // blanked only for pure detection: left in place, it would turn "auto" into script use, and
    // `read` would report it so.
    const char* mode = setting.useServers ? "manual" : setting.useAutoConfigUrl || setting.autoDetect ? "auto" : "none";
    // In "auto" mode a script address is used whenever one is set.
    const std::string url =
        !setting.useServers && !setting.useAutoConfigUrl && setting.autoDetect ? std::string() : setting.autoConfigUrl;

    // Holds borrowed pointers into `setting.bypass`, which must outlive the call; the closing null
    // marks the end of the list for GIO.
    std::vector<const gchar*> hosts;
    for (const std::string& h : setting.bypass) {
        hosts.push_back(h.c_str());
    }
    hosts.push_back(nullptr);

    bool ok = true;
    for (std::size_t i = 0; i < m_servers.size(); ++i) {
        const auto [host, port] = ProxyServerText::split(setting.*serverFields()[i]);
        // The setter comes before `&& ok`, so the remaining keys are still written after one is
        // refused.
        ok = m_gio->settings_set_string(m_servers[i], "host", host.c_str()) && ok;
        ok = m_gio->settings_set_int(m_servers[i], "port", port) && ok;
    }
    ok = m_gio->settings_set_strv(m_proxy, "ignore-hosts", hosts.data()) && ok;
    ok = m_gio->settings_set_string(m_proxy, "autoconfig-url", url.c_str()) && ok;
    // The mode last, so a reader never sees the new mode with the old servers.
    ok = m_gio->settings_set_string(m_proxy, "mode", mode) && ok;
    // Setters only queue their change; this waits until the pending writes have been handed on.
    m_gio->settings_sync();
    return ok;
}

}  // namespace veskar
