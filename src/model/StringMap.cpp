/*
 * Implements an insertion-ordered text map as a flat list of pairs. Lookup, change and comparison
 * rely on indexOf, a linear scan, so their cost grows with the number of entries. New entries are
 * added only in insert, after a check for the key, which keeps keys unique.
 */
#include "model/StringMap.h"

namespace veskar {

StringMap::StringMap(std::initializer_list<Entry> entries)
{
    // Going through insert handles repeated keys: {a,1}, {b,2}, {a,3} gives a=3, then b=2.
    for (const Entry& entry : entries) {
        insert(entry.first, entry.second);
    }
}

qsizetype StringMap::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key) {
            return i;
        }
    }
    return -1;
}

void StringMap::insert(const QString& key, const QString& value)
{
    const qsizetype at = indexOf(key);
    if (at < 0) {
        m_entries.append({key, value});
    } else {
        m_entries[at].second = value;
    }
}

void StringMap::remove(const QString& key)
{
    const qsizetype at = indexOf(key);
    if (at >= 0) {
        m_entries.removeAt(at);
    }
}

bool StringMap::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

QString StringMap::value(const QString& key, const QString& fallback) const
{
    const qsizetype at = indexOf(key);
    return at < 0 ? fallback : m_entries[at].second;
}

QStringList StringMap::keys() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        out.append(entry.first);
    }
    return out;
}

bool StringMap::operator==(const StringMap& other) const
{
    if (m_entries.size() != other.m_entries.size()) {
        return false;
    }
    // With equal sizes and unique keys, finding each entry in the other map is enough; no reverse
    // pass is needed.
    for (const Entry& entry : m_entries) {
        const qsizetype at = other.indexOf(entry.first);
        if (at < 0 || other.m_entries[at].second != entry.second) {
            return false;
        }
    }
    return true;
}

}  // namespace veskar
