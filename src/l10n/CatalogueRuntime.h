#pragma once

#include "l10n/MessageLookup.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace veskar {

class AppLocalizations;
struct LocaleRecord;

/// Finds the catalogue of the current locale and answers every text lookup from it, falling
/// back to the English text each accessor carries. Catalogues are the "<name>.json" files of
/// one folder (the compiled-in resources in the application); each is read the first time it
/// is asked for and kept. Used from the user-interface thread only.
class CatalogueRuntime {
public:
    explicit CatalogueRuntime(QString catalogueFolder = defaultCatalogueFolder());
    ~CatalogueRuntime();
    CatalogueRuntime(const CatalogueRuntime&) = delete;
    CatalogueRuntime& operator=(const CatalogueRuntime&) = delete;

    /// The process-wide runtime over the compiled-in catalogues.
    static CatalogueRuntime& instance();
    static QString defaultCatalogueFolder();

    /// Registers the catalogue of the locale (if one matches), makes the locale's canonical
    /// name current and returns the new current accessor object. The catalogue itself is read
    /// when its first text is asked for.
    const AppLocalizations& load(const LocaleRecord& locale);
    /// The accessor object made by the last load (one reading English before any load).
    const AppLocalizations& current();

    /// Registers the catalogue for a locale name: the name, its canonical form or its language
    /// part, to be read on its first lookup. False when no catalogue matches (nothing is
    /// registered then).
    bool initializeMessages(const QString& localeName);

    /// The text of a key in the current locale, with its arguments put in. When the current
    /// catalogue lacks the key, or there is none, the default text (with the same arguments).
    QString lookup(const QString& key, const QString& defaultText, const MessageArguments& arguments = {});

    /// The current locale name; "en_US" once a lookup has run before any load, empty before.
    const QString& currentLocale() const { return m_currentLocale; }
    void setCurrentLocale(const QString& localeName) { m_currentLocale = localeName; }

    /// The catalogue names there are files for ("en", "zh_CN", ...), sorted.
    const QStringList& catalogueNames();
    /// The catalogue named exactly so, read on first request; none when there is no such file
    /// or it cannot be read.
    const MessageLookup* findExact(const QString& name);
    /// Whether the catalogue of that name has been read.
    bool isBuilt(const QString& name) const { return m_built.count(name) > 0; }

private:
    const MessageLookup* findGeneratedMessagesFor(const QString& name);
    // Reads the catalogue registered under `name` (one of m_unread's) and registers it under
    // every name that waited for it.
    const MessageLookup* readRegistered(const QString& name);

    // Messages are also read on worker threads (the panel client's texts while a reply is
    // decoded there); lookups fill the tables and the remembered catalogue, so they take turns.
    std::recursive_mutex m_mutex;
    QString m_folder;
    std::optional<QStringList> m_catalogueNames;
    std::map<QString, std::unique_ptr<MessageLookup>> m_built;  // none when unreadable
    // Registered name -> catalogue; absent until the first catalogue is registered.
    std::optional<std::map<QString, const MessageLookup*>> m_registry;
    // Registered name -> the canonical name of its catalogue, until that catalogue is read.
    std::map<QString, QString> m_unread;
    // The catalogue chosen for the last current-locale name, so repeated lookups resolve once.
    std::optional<std::pair<QString, const MessageLookup*>> m_remembered;
    QString m_currentLocale;
    // Every accessor object made so far, the current one last. They hold no texts, so earlier
    // ones stay valid for code that kept a reference and read the current language too.
    std::vector<std::unique_ptr<AppLocalizations>> m_accessors;
};

}  // namespace veskar
