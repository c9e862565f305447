#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace veskar {

/// Arguments of a message, by placeholder name, each already in its text form.
using MessageArguments = QList<std::pair<QString, QString>>;

/// The catalogue of one language: its name and its table from key to message. A message is a
/// text; a message with arguments names each argument by a placeholder in braces ({error}).
/// A message that shows a count may instead be an object of its plural forms, by the
/// language's categories ({"one": "...", "few": "...", "many": "...", "other": "..."}); its
/// "other" form, which it must have, is what reads where no count decides.
/// The table is read once, when the catalogue is first asked for, and never changes.
class MessageLookup {
public:
    /// Reads a catalogue file: one JSON object from key to text (or to plural forms), in key
    /// order. Returns none,
    /// with the reason in *error, when the file is missing or malformed.
    static std::unique_ptr<MessageLookup> fromFile(const QString& localeName, const QString& path,
        QString* error = nullptr);
    static std::unique_ptr<MessageLookup> fromJson(const QString& localeName, const QByteArray& json,
        QString* error = nullptr);

    const QString& localeName() const { return m_localeName; }
    /// The message of a key (of a key with plural forms, its "other" form), or none.
    const QString* message(const QString& key) const;
    /// The form of a key's message for a plural category; the message itself when the key has
    /// no such form. None when the key is absent.
    const QString* message(const QString& key, const QString& category) const;
    /// Whether the key's message has plural forms.
    bool hasForms(const QString& key) const { return m_forms.contains(key); }
    /// The keys in catalogue order.
    const QStringList& keys() const { return m_keys; }

    /// The message with each {name} replaced by the argument of that name. Replaced text is not
    /// read again, so an argument that itself holds braces stays as it is; a placeholder without
    /// an argument stays in the text.
    static QString apply(const QString& message, const MessageArguments& arguments);
    /// The placeholder names of a message, in the order they appear.
    static QStringList placeholders(const QString& message);

private:
    MessageLookup() = default;

    QString m_localeName;
    QStringList m_keys;
    QHash<QString, QString> m_messages;
    QHash<QString, QHash<QString, QString>> m_forms;
};

}  // namespace veskar
