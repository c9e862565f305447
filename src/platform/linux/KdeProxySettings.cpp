/*
 * Translates between a SystemProxySetting and one group of a KDE key file, handling the file as a
 * list of text lines. Reading gathers the group's values in a hash and turns them into a mode,
 * servers, a script address and a bypass list. Writing loads the current lines afresh, builds key
 * and value pairs, merges them into those lines and commits the result through QSaveFile, so the
 * old file stays in place until the new one is complete. The change callback runs last, after a
 * successful commit.
 */
#include "platform/linux/KdeProxySettings.h"

#include "platform/linux/IniText.h"
#include "platform/linux/ProxyServerText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>

namespace veskar {

namespace {

const QString kGroup = QStringLiteral("[Proxy Settings]");
const QString kType = QStringLiteral("ProxyType");
const QString kScript = QStringLiteral("Proxy Config Script");
const QString kNoProxy = QStringLiteral("NoProxyFor");

// KDE's proxy types.
enum ProxyType { noProxy = 0, manual = 1, script = 2, detect = 3 };

// The scheme serves writing alone, since reading drops whatever scheme a value has. The member
// pointer lets read() and write() walk one table, so an entry added there is handled in both
// directions.
struct ServerKey {
    QString key;
    QString scheme;
    std::string SystemProxySetting::*field;
};

const std::array<ServerKey, 4>& serverKeys()
{
    static const std::array<ServerKey, 4> keys{{
        {QStringLiteral("httpProxy"), QStringLiteral("http"), &SystemProxySetting::httpServer},
        {QStringLiteral("httpsProxy"), QStringLiteral("http"), &SystemProxySetting::httpsServer},
        {QStringLiteral("ftpProxy"), QStringLiteral("http"), &SystemProxySetting::ftpServer},
        {QStringLiteral("socksProxy"), QStringLiteral("socks"), &SystemProxySetting::socksServer},
    }};
    return keys;
}

// A list value: entries joined by commas, a comma or backslash inside an entry escaped.
QString joinedList(const std::vector<std::string>& entries)
{
    QStringList parts;
    for (const std::string& e : entries) {
        QString part = QString::fromStdString(e);
        // Backslashes go first; otherwise the one added before a comma would itself be doubled.
        // The entry `a,b\c` becomes `a\,b\\c`.
        part.replace(u'\\', QStringLiteral("\\\\"));
        part.replace(u',', QStringLiteral("\\,"));
        parts.append(part);
    }
    return parts.join(u',');
}

std::vector<std::string> splitList(const QString& text)
{
    std::vector<std::string> entries;
    QString current;
    // The loop runs one step past the end so that the last entry, which no comma follows, is
    // stored too. Blank entries are dropped: "a,,b" gives two.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u',') {
            if (!current.trimmed().isEmpty()) {
                entries.push_back(current.trimmed().toStdString());
            }
            current.clear();
        } else if (text[i] == u'\\' && i + 1 < text.size()) {
            // The character after a backslash is taken literally, so an escaped comma does not end
            // the entry. A lone backslash at the end of the text falls to the branch below and is
            // kept.
            current += text[++i];
        } else {
            current += text[i];
        }
    }
    return entries;
}

// "http://host port" (as KDE's settings write it), "http://host:port" or "host:port" to
// "host:port".
std::string serverOf(QString value)
{
    value = value.trimmed();
    if (const auto scheme = value.indexOf(QStringLiteral("://")); scheme >= 0) {
        value = value.mid(scheme + 3);
    }
    while (value.endsWith(u'/')) {
        value.chop(1);
    }
    if (const auto blank = value.lastIndexOf(u' '); blank > 0) {
        return ProxyServerText::join(ProxyServerText::split(value.left(blank).trimmed().toStdString()).first,
            value.mid(blank + 1).trimmed().toInt());
    }
    return value.toStdString();
}

QString kdeServer(const std::string& server, const QString& scheme)
{
    if (server.empty()) {
        return {};
    }
    const auto [host, port] = ProxyServerText::split(server);
    const QString h = QString::fromStdString(host);
    return scheme + QStringLiteral("://") + (h.contains(u':') ? QStringLiteral("[") + h + QStringLiteral("]") : h) +
        QStringLiteral(" ") + QString::number(port);
}

// The key a line sets, without a trailing "[$e]"-style option; empty for other lines.
QString keyOfLine(const QString& line)
{
    const QString trimmedLine = line.trimmed();
    const auto equals = trimmedLine.indexOf(u'=');
    // The test for `equals` rejects both a line without an equals sign and one with nothing before
    // it.
    if (trimmedLine.startsWith(u'#') || trimmedLine.startsWith(u'[') || equals <= 0) {
        return {};
    }
    QString key = trimmedLine.left(equals).trimmed();
    if (const auto option = key.indexOf(u'['); option > 0) {
        key = key.left(option).trimmed();
    }
    return key;
}

// The values of the proxy group.
QHash<QString, QString> groupValues(const QStringList& lines)
{
    QHash<QString, QString> values;
    bool inGroup = false;
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(u'[')) {
            inGroup = line.trimmed() == kGroup;
            continue;
        }
        const QString key = keyOfLine(line);
        // The first of repeated keys counts, which is also the line that withValues() replaces.
        if (inGroup && !key.isEmpty() && !values.contains(key)) {
            // Only the first equals sign separates, so a script address may contain more of them.
            // Trimming comes before unescaping, or blanks written as `\s` would be lost.
            values.insert(key, IniText::unescaped(line.mid(line.indexOf(u'=') + 1).trimmed()));
        }
    }
    return values;
}

// The lines with the proxy group's keys set to `values`: the first line of each key is
// replaced in place, later ones dropped, missing keys added at the end of the group (the
// group added at the end of the file when it is missing).
QStringList withValues(QStringList lines, const QList<std::pair<QString, QString>>& values)
{
    // Holds the finished line of each key until it is placed. take() removes it, so a repeated key
    // finds nothing pending and its line is dropped.
    QHash<QString, QString> pending;
    for (const auto& [key, value] : values) {
        pending.insert(key, key + u'=' + IniText::escaped(value));
    }
    QStringList out;
    bool inGroup = false;
    bool sawGroup = false;
    // Walks `values` and not the hash, whose order is unspecified, so added keys come out in the
    // caller's order.
    const auto flush = [&] {
        for (const auto& [key, value] : values) {
            if (pending.contains(key)) {
                out.append(pending.take(key));
            }
        }
    };
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(u'[')) {
            if (inGroup) {
                // Keep a blank line that separates the groups after the added keys.
                QStringList blanks;
                while (!out.isEmpty() && out.last().trimmed().isEmpty()) {
                    blanks.prepend(out.takeLast());
                }
                flush();
                out.append(blanks);
            }
            inGroup = line.trimmed() == kGroup;
            sawGroup = sawGroup || inGroup;
            out.append(line);
            continue;
        }
        const QString key = keyOfLine(line);
        const bool owned = std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == key; });
        if (inGroup && owned) {
            if (pending.contains(key)) {
                out.append(pending.take(key));
            }
            continue;
        }
        out.append(line);
    }
    if (!sawGroup) {
        if (!out.isEmpty() && !out.last().trimmed().isEmpty()) {
            out.append(QString());
        }
        out.append(kGroup);
    }
    // Serves a group that was just added and one that ends the file, since no later header
    // triggered the flush in the loop. In other cases nothing is pending any more.
    flush();
    return out;
}

}  // namespace

KdeProxySettings::KdeProxySettings(QString configFile, std::function<void()> changed)
    : m_configFile(std::move(configFile)), m_changed(std::move(changed))
{ }

std::optional<SystemProxySetting> KdeProxySettings::read() const
{
    QFile file(m_configFile);
    if (!file.exists()) {
        return SystemProxySetting{};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QHash<QString, QString> values = groupValues(QString::fromUtf8(file.readAll()).split(u'\n'));
    SystemProxySetting setting;
    // A missing or non-numeric type gives 0, which leaves all three mode flags false. The servers,
    // script and bypass list are filled in whatever the type.
    const int type = values.value(kType).toInt();
    setting.useServers = type == manual;
    setting.useAutoConfigUrl = type == script;
    setting.autoDetect = type == detect;
    setting.autoConfigUrl = values.value(kScript).toStdString();
    setting.bypass = splitList(values.value(kNoProxy));
    for (const ServerKey& k : serverKeys()) {
        setting.*k.field = serverOf(values.value(k.key));
    }
    return setting;
}

bool KdeProxySettings::write(const SystemProxySetting& setting)
{
    QStringList lines;
    QFile current(m_configFile);
    if (current.exists()) {
        // An existing file that cannot be read stops the write; going on without its lines would
        // replace its other groups with the proxy group alone.
        if (!current.open(QIODevice::ReadOnly)) {
            return false;
        }
        lines = QString::fromUtf8(current.readAll()).split(u'\n');
        current.close();
        // The file's last line break leaves an empty last element.
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
    }

    // The file holds a single type, so the order decides when several flags are set: with
    // useServers and autoDetect both true, 1 is written and read() later returns autoDetect as
    // false.
    const int type = setting.useServers ? manual
        : setting.useAutoConfigUrl      ? script
        : setting.autoDetect            ? detect
                                        : noProxy;
    QList<std::pair<QString, QString>> values{{kType, QString::number(type)}};
    for (const ServerKey& k : serverKeys()) {
        values.append({k.key, kdeServer(setting.*k.field, k.scheme)});
    }
    values.append({kNoProxy, joinedList(setting.bypass)});
    values.append({kScript, QString::fromStdString(setting.autoConfigUrl)});

    // QSaveFile does not create missing directories, and its temporary file needs the target's
    // directory.
    if (!QDir().mkpath(QFileInfo(m_configFile).absolutePath())) {
        return false;
    }
    QSaveFile file(m_configFile);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write((withValues(lines, values).join(u'\n') + u'\n').toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so this one check covers the
    // write above as well.
    if (!file.commit()) {
        return false;
    }
    if (m_changed) {
        m_changed();
    }
    return true;
}

}  // namespace veskar
