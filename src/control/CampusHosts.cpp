/*
 * Lays campus host lines over a user's hosts table and later takes them out again, working only on
 * the values passed in. Lines go through parseLine and its isHostName test before merge writes
 * them to the table and records in a memo what each host held before. restore applies that memo to
 * a table the user may have edited since. toJson and fromJson carry the memo across storage in
 * between.
 */
#include "control/CampusHosts.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace veskar {

OrderedJson CampusNetworkMemo::toJson() const
{
    OrderedJson added_ = OrderedJson::object();
    for (auto it = added.begin(); it != added.end(); ++it) {
        added_[it.key().toStdString()] = it.value().toStdString();
    }
    OrderedJson previous_ = OrderedJson::object();
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        // Null records that the host had no entry before, so restore removes it; a string is the
        // replaced address to put back.
        previous_[it.key().toStdString()] = it.value() ? OrderedJson(it.value()->toStdString()) : OrderedJson(nullptr);
    }
    return OrderedJson{{"useHosts", useHosts}, {"overrideDns", overrideDns}, {"added", added_},
        {"previous", previous_}};
}

std::optional<CampusNetworkMemo> CampusNetworkMemo::fromJson(const OrderedJson& json)
{
    // A missing key falls back to null, which fails its type test, so a partial memo is refused as
    // a whole instead of being filled with defaults.
    if (!json.is_object() || !json.value("useHosts", OrderedJson()).is_boolean() ||
        !json.value("overrideDns", OrderedJson()).is_boolean() || !json.value("added", OrderedJson()).is_object() ||
        !json.value("previous", OrderedJson()).is_object()) {
        return std::nullopt;
    }
    CampusNetworkMemo memo;
    memo.useHosts = json["useHosts"].get<bool>();
    memo.overrideDns = json["overrideDns"].get<bool>();
    for (const auto& [key, value] : json["added"].items()) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        memo.added.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    for (const auto& [key, value] : json["previous"].items()) {
        if (!value.is_string() && !value.is_null()) {
            return std::nullopt;
        }
        memo.previous.insert(QString::fromStdString(key),
            value.is_null() ? std::nullopt : std::optional<QString>(QString::fromStdString(value.get<std::string>())));
    }
    return memo;
}

bool CampusHosts::isHostName(const QString& name)
{
    // One to 63 characters: a single one, or a first and a last with up to 61 between them.
    // Neither end can be a hyphen, and the empty label in "a..b" fails.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (name.isEmpty() || name.size() > 253) {
        return false;
    }
    const QStringList labels = name.split(QLatin1Char('.'));
    bool named = false;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString& part = labels[i];
        // The core's table takes "*" for any one label and a leading "+" for the name and all
        // names below it; patterns alone would match every name and are refused.
        if (part == u"*" || (i == 0 && part == u"+")) {
            continue;
        }
        if (!label.match(part).hasMatch()) {
            return false;
        }
        named = true;
    }
    // "*.lab" passes because "lab" is a real label, while "+.*" consists of patterns only and ends
    // here.
    if (!named) {
        return false;
    }
    // A last label of digits only would make an address look like a name.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return !digits.match(labels.last()).hasMatch();
}

std::optional<std::pair<QString, QString>> CampusHosts::parseLine(const QString& line)
{
    // Empty parts are kept, so two spaces in a row or one at either end give more than two parts
    // and the line is refused.
    const QStringList parts = line.split(QLatin1Char(' '));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    QHostAddress address;
    // A scope ("%eth0") or a text that only parses leniently is no plain address.
    if (parts[0].contains(QLatin1Char('%')) || !address.setAddress(parts[0]) || !isHostName(parts[1])) {
        return std::nullopt;
    }
    return std::make_pair(parts[0], parts[1]);
}

CampusHosts::Merge CampusHosts::merge(const StringMap& own, bool useHosts, bool overrideDns, const QStringList& lines,
    const std::optional<CampusNetworkMemo>& earlier)
{
    Merge out;
    out.hosts = own;
    // With an earlier memo the current switches may already be the mode's own values, so the
    // remembered ones are carried on.
    out.memo.useHosts = earlier ? earlier->useHosts : useHosts;
    out.memo.overrideDns = earlier ? earlier->overrideDns : overrideDns;
    for (const QString& line : lines) {
        const auto entry = parseLine(line);
        if (!entry) {
            out.dropped.append(line);
            continue;
        }
        const auto& [address, host] = *entry;
        if (!out.memo.previous.contains(host)) {
            // Example: the user had address A, the earlier switch-on wrote B, and the table still
            // holds B. A new line with C then remembers A, not B. Had the user changed B to D
            // meanwhile, D would be remembered.
            if (earlier && earlier->previous.contains(host) && own.value(host) == earlier->added.value(host)) {
                out.memo.previous.insert(host, earlier->previous.value(host));
            } else {
                out.memo.previous.insert(host,
                    own.contains(host) ? std::optional<QString>(own.value(host)) : std::nullopt);
            }
        }
        out.memo.added.insert(host, address);
        out.hosts.insert(host, address);
    }
    if (earlier) {
        // Entries of the earlier switch-on that the new lines no longer name still undo alike.
        for (auto it = earlier->added.begin(); it != earlier->added.end(); ++it) {
            // These entries are already in out.hosts, copied from `own`, so only the memo needs
            // them. One the user changed since is left out, and restore will not touch it.
            if (!out.memo.added.contains(it.key()) && own.value(it.key()) == it.value()) {
                out.memo.added.insert(it.key(), it.value());
                out.memo.previous.insert(it.key(), earlier->previous.value(it.key()));
            }
        }
    }
    return out;
}

StringMap CampusHosts::restore(const StringMap& hosts, const CampusNetworkMemo& memo)
{
    StringMap out = hosts;
    for (auto it = memo.added.begin(); it != memo.added.end(); ++it) {
        if (!out.contains(it.key()) || out.value(it.key()) != it.value()) {
            continue;  // changed by the user since: theirs now
        }
        const std::optional<QString> before = memo.previous.value(it.key());
        if (before) {
            out.insert(it.key(), *before);
        } else {
            out.remove(it.key());
        }
    }
    return out;
}

}  // namespace veskar
