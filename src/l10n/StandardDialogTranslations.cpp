/*
 * Swaps the one Qt translator the application has installed here for that of another language,
 * taking the first file that loads from the search folders.
 */
#include "l10n/StandardDialogTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace veskar {

QStringList StandardDialogTranslations::searchFolders()
{
    return {QCoreApplication::applicationDirPath() + u"/translations",
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool StandardDialogTranslations::install(const QString& catalogueName)
{
    // The application is the translator's parent and deletes it on shutdown; the guarded pointer
    // then turns null, so a later call does not delete it again.
    static QPointer<QTranslator> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // The previous translator is already gone at this point, so a name whose file is not found
    // also ends with Qt's English texts.
    if (catalogueName == u"en" || catalogueName.isEmpty())
        return true;
    const QString fileName = u"qtbase_" + catalogueName + u".qm";
    for (const QString& folder : searchFolders()) {
        const QString path = folder + u'/' + fileName;
        if (!QFileInfo::exists(path))
            continue;
        auto* translator = new QTranslator(application);
        if (translator->load(path)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return true;
        }
        delete translator;
    }
    return false;
}

}  // namespace veskar
