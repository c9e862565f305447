#pragma once

#include "model/ClashConfig.h"
#include "model/Config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace veskar {

class DavPassword;
class SecretStore;

/// The application's key/value store: one JSON file ("shared_preferences.json" in the
/// application-support folder) holding every entry, each key carrying the build's brand word
/// so editions never read each other's entries. Every write replaces the whole file through a
/// temporary file and a rename, so a crash leaves the old file or the new one, never a torn
/// one; a write that changes no entry leaves the file alone. Secrets (the WebDAV password) go
/// to the secret store, never into this file.
///
/// A file that exists but cannot be read leaves the store closed for the rest of the process:
/// reads give nothing, writes give false, and the controller offers to delete the file.
class Preferences {
public:
    static constexpr auto kFileName = "shared_preferences.json";

    struct Settings {
        /// The store's file.
        QString filePath;
        /// The build's brand word (`BrandTextSet::brandWord`); the key suffix is made from it.
        QString brandWord;
        /// Where the store reports what it kept aside.
        std::function<void(const QString&)> log;
    };

    Preferences(Settings settings, SecretStore& secrets);
    ~Preferences();

    /// The stored key of a name: the name, "::" and the trimmed brand word with every
    /// character outside a-z, A-Z, 0-9, "_" and "-" replaced by "_".
    static QString key(const QString& name, const QString& brandWord);

    /// Whether the file could be read when the store was opened.
    bool isInit() const { return m_open; }
    /// Whether the file did not exist yet when the store was opened: no earlier run of the
    /// application kept anything in this folder.
    bool isNew() const { return m_new; }
    QString filePath() const { return m_settings.filePath; }

    /// The stored configuration with the WebDAV password put back from the secret store, or
    /// nothing when none is stored or the store is closed. A stored text that cannot be read as
    /// a configuration is first copied beside the store (the copy is named in the log) and then
    /// counts as absent, so the defaults written next do not lose it.
    QCoro::Task<std::optional<Config>> getConfig();
    /// `getConfig` without waiting for the secret store: the WebDAV password, when one is kept
    /// there, reaches `passwordFound` once the store answers (see `DavPassword::loadInBackground`).
    QCoro::Task<std::optional<Config>> getConfigWithoutWaitingForSecrets(
        std::function<void(const QString& key, const QString& password)> passwordFound);
    /// Writes the WebDAV password to the secret store and the configuration (without it) to
    /// the file; false when the file could not be written or the store is closed.
    QCoro::Task<bool> saveConfig(const Config& config);
    /// The core-settings patch of older versions, or nothing.
    std::optional<ClashConfig> getClashConfig() const;
    /// Removes the older versions' patch; false when the file could not be written.
    bool clearClashConfig();

    std::optional<QString> getString(const QString& name) const;
    bool setString(const QString& name, const QString& value);
    std::optional<bool> getBool(const QString& name) const;
    bool setBool(const QString& name, bool value);
    bool remove(const QString& name);

private:
    QString storedKey(const QString& name) const;
    const nlohmann::json* find(const QString& name) const;
    /// The stored configuration without its password, with the text it was read from.
    std::optional<std::pair<Config, OrderedJson>> readConfig();
    bool write(const QString& name, std::optional<nlohmann::json> value);
    void keepAside(const QString& name, const std::string& text);
    void log(const QString& text) const;

    Settings m_settings;
    std::unique_ptr<DavPassword> m_davPassword;
    nlohmann::json m_entries = nlohmann::json::object();
    bool m_open = false;
    bool m_new = false;
};

}  // namespace veskar
