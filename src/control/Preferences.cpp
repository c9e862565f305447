/*
 * Keeps named entries in a JSON object that is read once in the constructor and afterwards served
 * from memory. Reads go through `find`; changes go through `write`, which saves a changed copy of
 * all entries before memory takes it over. The configuration follows a longer path: `readConfig`
 * parses it, then the password is added from the secret store, while `saveConfig` stores the
 * password first and the file entry second. `m_open` gates both directions, so a store that failed
 * to load never overwrites its file.
 */
#include "control/Preferences.h"

#include "brand/Brand.h"
#include "model/DavPassword.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace veskar {
namespace {

const QString kConfig = QStringLiteral("config");
const QString kClashConfig = QStringLiteral("clash_config");

}  // namespace

// Loading ends in one of three ways: no file gives an open, new store with no entries, a readable
// JSON object gives an open one, and anything else leaves `m_open` false.
Preferences::Preferences(Settings settings, SecretStore& secrets)
    : m_settings(std::move(settings)), m_davPassword(std::make_unique<DavPassword>(secrets))
{
    QFile file(m_settings.filePath);
    if (!file.exists()) {
        m_open = true;
        m_new = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("preference store cannot be opened: ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions switched off, bad JSON comes back as a discarded value. A zero-length file
    // ends that way too and closes the store.
    nlohmann::json parsed = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log(QStringLiteral("preference store is damaged: ") + m_settings.filePath);
        return;
    }
    m_entries = std::move(parsed);
    m_open = true;
}

Preferences::~Preferences() = default;

// For example, the name "config" with the brand word " My App " becomes "config::My_App".
QString Preferences::key(const QString& name, const QString& brandWord)
{
    return name + QStringLiteral("::") +
        QString::fromStdString(Brand::sanitizeSegment(trimUnicode(brandWord.toStdString())));
}

QString Preferences::storedKey(const QString& name) const
{
    return key(name, m_settings.brandWord);
}

// Null means either a closed store or a missing entry. The pointer refers into `m_entries`, so it
// must not be kept across a `write`, which replaces them.
const nlohmann::json* Preferences::find(const QString& name) const
{
    if (!m_open) {
        return nullptr;
    }
    const auto it = m_entries.find(storedKey(name).toStdString());
    return it == m_entries.end() ? nullptr : &*it;
}

bool Preferences::write(const QString& name, std::optional<nlohmann::json> value)
{
    if (!m_open) {
        return false;
    }
    // The change is made on a copy, so a failed save leaves the entries in memory as they were.
    nlohmann::json next = m_entries;
    if (value) {
        next[storedKey(name).toStdString()] = std::move(*value);
    } else {
        // Erasing a name that is not stored changes nothing, so removing it still succeeds.
        next.erase(storedKey(name).toStdString());
    }
    // The configuration is saved at start, on exit and after many settings; a save that would
    // leave the file as it is costs a synced write and changes nothing, so it is not made. A file
    // that has gone meanwhile is written again.
    if (next == m_entries && QFileInfo::exists(m_settings.filePath)) {
        return true;
    }
    // The folder may not exist yet on a first run, and `QSaveFile` does not create it.
    QDir().mkpath(QFileInfo(m_settings.filePath).absolutePath());
    QSaveFile file(m_settings.filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        log(QStringLiteral("preference store cannot be written: ") + file.errorString());
        return false;
    }
    const std::string text = next.dump(2);
    file.write(text.data(), static_cast<qint64>(text.size()));
    // `commit` also fails when an earlier write failed, which is why the result of `write` is not
    // checked separately.
    if (!file.commit()) {
        log(QStringLiteral("preference store cannot be written: ") + file.errorString());
        return false;
    }
    // Memory follows the file only once the file holds the change.
    m_entries = std::move(next);
    return true;
}

void Preferences::keepAside(const QString& name, const std::string& text)
{
    const QFileInfo store(m_settings.filePath);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // The copy of "config" from "shared_preferences.json" is named
    // "shared_preferences.config.unreadable-<stamp>.json"; milliseconds in the stamp help keep
    // repeated copies apart.
    const QString path = store.absoluteDir().filePath(store.completeBaseName() + QLatin1Char('.') + name +
        QStringLiteral(".unreadable-") + stamp + QStringLiteral(".json"));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.data(), static_cast<qint64>(text.size()));
        if (file.commit()) {
            log(QStringLiteral("stored ") + name + QStringLiteral(" could not be read; kept as ") + path);
            return;
        }
    }
    log(QStringLiteral("stored ") + name + QStringLiteral(" could not be read and could not be kept aside: ") +
        file.errorString());
}

void Preferences::log(const QString& text) const
{
    if (m_settings.log) {
        m_settings.log(text);
    }
}

std::optional<std::pair<Config, OrderedJson>> Preferences::readConfig()
{
    const nlohmann::json* entry = find(kConfig);
    if (!entry) {
        return std::nullopt;
    }
    // The entry is normally a string holding JSON text, as `saveConfig` writes it. Any other JSON
    // value is turned back into text, so it takes the same parse and can be kept aside too.
    const std::string text = entry->is_string() ? entry->get<std::string>() : entry->dump();
    try {
        OrderedJson stored = OrderedJson::parse(text);
        if (!stored.is_object()) {
            // Thrown only to reach the handler below, so valid JSON of the wrong kind is kept
            // aside like text that does not parse.
            throw std::runtime_error("not an object");
        }
        Config config = Config::compatibleFromJson(stored);
        return std::make_pair(std::move(config), std::move(stored));
    } catch (const std::exception&) {
        keepAside(kConfig, text);
        return std::nullopt;
    }
}

QCoro::Task<std::optional<Config>> Preferences::getConfig()
{
    std::optional<std::pair<Config, OrderedJson>> read = readConfig();
    if (!read) {
        co_return std::nullopt;
    }
    auto withPassword = m_davPassword->load(read->first, read->second);
    Config loaded = co_await std::move(withPassword);
    co_return loaded;
}

QCoro::Task<std::optional<Config>> Preferences::getConfigWithoutWaitingForSecrets(
    std::function<void(const QString& key, const QString& password)> passwordFound)
{
    std::optional<std::pair<Config, OrderedJson>> read = readConfig();
    if (!read) {
        co_return std::nullopt;
    }
    // Nothing is awaited here; the callback is handed on to receive the password later.
    co_return m_davPassword->loadInBackground(read->first, read->second, std::move(passwordFound));
}

QCoro::Task<bool> Preferences::saveConfig(const Config& config)
{
    // Checked before the password is saved, so a closed store leaves the secret store untouched as
    // well.
    if (!m_open) {
        co_return false;
    }
    // The caller's record may change while the secret store is written: keep a copy.
    const Config copy = config;
    auto savePassword = m_davPassword->save(copy);
    // A password failure is only logged. The configuration is still written, and the returned
    // value speaks for the file alone.
    if (!co_await std::move(savePassword)) {
        log(QStringLiteral("WebDAV password could not be stored in the secret store"));
    }
    // The record is dumped to text and stored as one JSON string, the form `readConfig` parses
    // again.
    co_return write(kConfig, nlohmann::json(copy.toJson().dump()));
}

// Unlike `readConfig`, an unreadable patch simply counts as absent: no copy is kept and nothing is
// logged.
std::optional<ClashConfig> Preferences::getClashConfig() const
{
    const nlohmann::json* entry = find(kClashConfig);
    if (!entry || !entry->is_string()) {
        return std::nullopt;
    }
    try {
        const OrderedJson stored = OrderedJson::parse(entry->get<std::string>());
        return ClashConfig::fromJson(stored);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool Preferences::clearClashConfig()
{
    return write(kClashConfig, std::nullopt);
}

std::optional<QString> Preferences::getString(const QString& name) const
{
    const nlohmann::json* entry = find(name);
    if (!entry || !entry->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(entry->get<std::string>());
}

bool Preferences::setString(const QString& name, const QString& value)
{
    return write(name, nlohmann::json(value.toStdString()));
}

std::optional<bool> Preferences::getBool(const QString& name) const
{
    const nlohmann::json* entry = find(name);
    // A value of another type reads as absent and is not converted: the string "true" is no
    // boolean.
    if (!entry || !entry->is_boolean()) {
        return std::nullopt;
    }
    return entry->get<bool>();
}

bool Preferences::setBool(const QString& name, bool value)
{
    return write(name, nlohmann::json(value));
}

bool Preferences::remove(const QString& name)
{
    return write(name, std::nullopt);
}

}  // namespace veskar
