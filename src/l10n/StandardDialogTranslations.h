#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// Qt's own translations of its standard dialogs and buttons (qtbase_<name>.qm), installed
/// beside the message catalogue so both speak the same language.
namespace StandardDialogTranslations {
/// Replaces the installed translations with those of a catalogue name ("zh_CN", "ja");
/// "en" only removes them. False when there is no application object or no file, in which
/// case Qt's English texts show.
bool install(const QString& catalogueName);
/// Where the files are looked for: "translations" beside the program, then Qt's own folder.
QStringList searchFolders();
}  // namespace StandardDialogTranslations

}  // namespace veskar
