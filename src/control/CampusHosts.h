#pragma once

#include "model/Json.h"
#include "model/StringMap.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace veskar {

/// What switching the campus-network mode on changed, so switching it off puts the user's own
/// settings back: the DNS switches as they were and, per host the mode wrote, the entry it
/// replaced (none: there was none).
struct CampusNetworkMemo {
    bool useHosts = false;
    bool overrideDns = false;
    QMap<QString, QString> added;
    QMap<QString, std::optional<QString>> previous;

    OrderedJson toJson() const;
    /// None for a text that is no memo.
    static std::optional<CampusNetworkMemo> fromJson(const OrderedJson& json);
    bool operator==(const CampusNetworkMemo&) const = default;
};

/// The campus hosts of the remote configuration and their merge into the user's hosts table.
class CampusHosts {
public:
    /// The address and host name of a line "address host", or none. Only an IP address, one
    /// space and a valid host name count: the lines reach the core's hosts table, where any
    /// other form could redirect names it was never meant for.
    static std::optional<std::pair<QString, QString>> parseLine(const QString& line);
    /// A name the core's hosts table takes: dot-separated labels of letters, digits and inner
    /// hyphens, 1 to 63 characters each, 253 at most in all, not all digits at the end; a label
    /// may be "*" (any one label) and the first may be "+" (the name and every name below it),
    /// as long as some label is a real one.
    static bool isHostName(const QString& name);

    struct Merge {
        StringMap hosts;
        CampusNetworkMemo memo;
        /// The lines that were left out.
        QStringList dropped;
    };
    /// The user's hosts with the campus lines laid over them (a later line wins), and the memo
    /// that undoes it. `earlier` is the memo of a switch-on that was never switched off: what
    /// it remembered of the user's own settings is kept.
    static Merge merge(const StringMap& own, bool useHosts, bool overrideDns, const QStringList& lines,
        const std::optional<CampusNetworkMemo>& earlier = std::nullopt);
    /// The hosts with the mode's entries taken out again: an entry the mode wrote and that
    /// still holds its value goes back to what it replaced; everything else stays.
    static StringMap restore(const StringMap& hosts, const CampusNetworkMemo& memo);
};

}  // namespace veskar
