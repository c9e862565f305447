#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The address a registration sends: the typed text, or its local part joined to the ending
/// chosen from the panel's list.
class RegisterEmail {
public:
    explicit RegisterEmail(QStringList suffixes = {});

    const QStringList& suffixes() const { return m_suffixes; }
    const std::optional<QString>& chosenSuffix() const { return m_chosen; }
    const QString& localPart() const { return m_localPart; }
    const QString& composed() const { return m_composed; }

    /// Every change of the typed text. With an ending chosen, the local part is the text up
    /// to its first "@", trimmed; otherwise the whole text, trimmed.
    void setTyped(const QString& typed);
    /// Another ending: the last local part joined to it; the typed text stays as it is.
    void chooseSuffix(const QString& suffix);

private:
    QStringList m_suffixes;
    std::optional<QString> m_chosen;
    QString m_localPart;
    QString m_composed;
};

}  // namespace veskar
