#include "l10n/MessageLookup.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace veskar {

namespace {

bool isPlaceholderName(QStringView name)
{
    if (name.isEmpty() || name[0].isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

// Calls found(start, length, name) for each {name} of the message.
template<typename Found> void forEachPlaceholder(const QString& message, Found found)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = message.indexOf(u'{', from);
        if (open < 0)
            return;
        const qsizetype close = message.indexOf(u'}', open + 1);
        if (close < 0)
            return;
        const QStringView name = QStringView(message).mid(open + 1, close - open - 1);
        if (isPlaceholderName(name)) {
            found(open, close - open + 1, name);
            from = close + 1;
        } else {
            from = open + 1;
        }
    }
}

}  // namespace

std::unique_ptr<MessageLookup> MessageLookup::fromFile(const QString& localeName, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    return fromJson(localeName, file.readAll(), error);
}

std::unique_ptr<MessageLookup> MessageLookup::fromJson(const QString& localeName, const QByteArray& json,
    QString* error)
{
    const auto document = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        if (error)
            *error = QStringLiteral("catalogue %1 is not a JSON object").arg(localeName);
        return nullptr;
    }
    std::unique_ptr<MessageLookup> lookup(new MessageLookup);
    lookup->m_localeName = localeName;
    lookup->m_keys.reserve(qsizetype(document.size()));
    lookup->m_messages.reserve(qsizetype(document.size()));
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            if (error)
                *error = QStringLiteral("catalogue %1: the message of %2 is not a text")
                             .arg(localeName, QString::fromStdString(key));
            return nullptr;
        }
        const QString name = QString::fromStdString(key);
        lookup->m_keys.append(name);
        lookup->m_messages.insert(name, QString::fromStdString(value.get<std::string>()));
    }
    return lookup;
}

const QString* MessageLookup::message(const QString& key) const
{
    const auto found = m_messages.constFind(key);
    return found == m_messages.cend() ? nullptr : &found.value();
}

QString MessageLookup::apply(const QString& message, const MessageArguments& arguments)
{
    if (arguments.isEmpty())
        return message;
    QString result;
    result.reserve(message.size());
    qsizetype copied = 0;
    forEachPlaceholder(message, [&](qsizetype start, qsizetype length, QStringView name) {
        for (const auto& [argumentName, value] : arguments) {
            if (argumentName == name) {
                result += QStringView(message).mid(copied, start - copied);
                result += value;
                copied = start + length;
                return;
            }
        }
    });
    result += QStringView(message).mid(copied);
    return result;
}

QStringList MessageLookup::placeholders(const QString& message)
{
    QStringList names;
    forEachPlaceholder(message, [&](qsizetype, qsizetype, QStringView name) { names.append(name.toString()); });
    return names;
}

}  // namespace veskar
