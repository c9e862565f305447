#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace veskar {

/// A map from text to text that keeps its keys in the order they were first put in (the order
/// read from the stored configuration, then the order added). The core reads the DNS policies
/// and hosts in the order they are written, so the order a user chose is part of the value that
/// is stored and sent; two maps with the same entries in another order still compare equal,
/// so reordering alone sends nothing to the core.
class StringMap {
public:
    using Entry = std::pair<QString, QString>;

    StringMap() = default;
    StringMap(std::initializer_list<Entry> entries);

    /// A key already present keeps its place and takes the new value; a new key goes last.
    void insert(const QString& key, const QString& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& fallback = {}) const;
    QStringList keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    /// Same entries, in any order.
    bool operator==(const StringMap& other) const;

private:
    qsizetype indexOf(const QString& key) const;

    QList<Entry> m_entries;
};

}  // namespace veskar
