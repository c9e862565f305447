/*
 * Turns the start at sign-in on and off by writing or removing one desktop entry file, and reads
 * that file to tell the current state. Nothing is cached, so each query sees what other programs
 * changed. Writing and checking build the Exec value with the same function, which lets the check
 * compare the raw text.
 */
#include "platform/linux/XdgAutostart.h"

#include "platform/linux/IniText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace veskar {

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

// The file name of the entry: the name with anything but letters, digits, "-", "_" and "."
// replaced, so a name can never reach outside the folder.
QString fileNameOf(const QString& name)
{
    QString base;
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_' || c == u'.';
        base += plain ? c : u'_';
    }
    // A leading dot would make the file hidden, so ".a" becomes "_.a.desktop"; an empty name
    // becomes "_.desktop".
    if (base.isEmpty() || base.startsWith(u'.')) {
        base.prepend(u'_');
    }
    return base + QStringLiteral(".desktop");
}

// The keys of the [Desktop Entry] group; blanks around "=" do not count.
QHash<QString, QString> entryKeys(const QByteArray& content)
{
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == kGroup;
            continue;
        }
        const auto equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        // The first of several equal keys counts.
        if (!keys.contains(key)) {
            keys.insert(key, line.mid(equals + 1).trimmed());
        }
    }
    return keys;
}

}  // namespace

XdgAutostart::XdgAutostart(QString folder, QString name, QString executablePath)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_executablePath(std::move(executablePath))
{ }

QString XdgAutostart::filePath() const
{
    return QDir(m_folder).filePath(fileNameOf(m_name));
}

QString XdgAutostart::execValue(const QString& executablePath)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted += u'"';
    // The layers go on in the reverse of the order in which a reader takes them off: quoting,
    // field codes, then string escaping. The path /a$b/5% is "/a\$b/5%%" when it reaches IniText.
    quoted.replace(u'%', QStringLiteral("%%"));
    return IniText::escaped(quoted);
}

bool XdgAutostart::isEnabled() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QHash<QString, QString> keys = entryKeys(file.readAll());
    // An entry for another path, such as one written before the program moved, counts as off until
    // enable() rewrites it. Missing Hidden or X-GNOME-Autostart-enabled keys do not switch it off.
    return keys.value(QStringLiteral("Exec")) == execValue(m_executablePath) &&
        keys.value(QStringLiteral("Hidden")) != QStringLiteral("true") &&
        keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) != QStringLiteral("false");
}

bool XdgAutostart::enable()
{
    if (!QDir().mkpath(m_folder)) {
        return false;
    }
    const QString content = kGroup + u'\n' + QStringLiteral("Type=Application\n") + QStringLiteral("Name=") +
        IniText::escaped(m_name) + u'\n' + QStringLiteral("Exec=") + execValue(m_executablePath) + u'\n' +
        QStringLiteral("Terminal=false\n") + QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(content.toUtf8());
    // The old entry is replaced only here; a failed write makes commit() return false and leaves
    // that entry as it was.
    return file.commit();
}

bool XdgAutostart::disable()
{
    QFile file(filePath());
    // Having no entry to remove counts as success.
    return !file.exists() || file.remove();
}

}  // namespace veskar
