/*
 * Finds the text of a message in the catalogue of the current locale and falls back to the default
 * text given by the caller. load() registers a catalogue by name without reading it; the first
 * lookup() that needs it reads the file through readRegistered(). From then on the registry, the
 * built catalogues and the last result in m_remembered answer without touching the file. The
 * public entry points share this state under one mutex.
 */
#include "l10n/CatalogueRuntime.h"

#include "l10n/AppLocalizations.h"
#include "l10n/LocaleNames.h"
#include "l10n/LocaleRecord.h"
#include "l10n/PluralRules.h"

#include <QDebug>
#include <QDir>

namespace veskar {

CatalogueRuntime::CatalogueRuntime(QString catalogueFolder) : m_folder(std::move(catalogueFolder))
{ }

CatalogueRuntime::~CatalogueRuntime() = default;

CatalogueRuntime& CatalogueRuntime::instance()
{
    static CatalogueRuntime runtime;
    return runtime;
}

QString CatalogueRuntime::defaultCatalogueFolder()
{
    return QStringLiteral(":/l10n/catalogues");
}

const QStringList& CatalogueRuntime::catalogueNames()
{
    if (!m_catalogueNames) {
        QStringList names;
        // Filtered here rather than by a name pattern: QDir matches patterns with a regular
        // expression, which would load the expression engine at every start for this list.
        const QDir folder(m_folder);
        for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
            // The size test leaves out a file named just ".json". "zh_CN.json" loses its last five
            // characters and becomes "zh_CN".
            if (file.size() > 5 && file.endsWith(u".json", Qt::CaseInsensitive))
                names.append(file.chopped(5));
        }
        // The folder is listed once; later calls return this list.
        m_catalogueNames = names;
    }
    return *m_catalogueNames;
}

const MessageLookup* CatalogueRuntime::findExact(const QString& name)
{
    const auto built = m_built.find(name);
    if (built != m_built.end())
        return built->second.get();
    if (!catalogueNames().contains(name))
        return nullptr;
    QString error;
    auto lookup = MessageLookup::fromFile(name, m_folder + u'/' + name + u".json", &error);
    if (!lookup)
        qWarning().noquote() << "Message catalogue" << name << "is unusable:" << error;
    // A catalogue that failed to load is stored as null, so it is neither read nor warned about
    // again.
    return m_built.emplace(name, std::move(lookup)).first->second.get();
}

const MessageLookup* CatalogueRuntime::findGeneratedMessagesFor(const QString& name)
{
    // An unusable catalogue gives null like an absent one, so the search moves on to the next
    // candidate.
    for (const QString& candidate : LocaleNames::candidates(name)) {
        if (const MessageLookup* lookup = findExact(candidate))
            return lookup;
    }
    return nullptr;
}

bool CatalogueRuntime::initializeMessages(const QString& localeName)
{
    // load() calls this with the lock already held, so the mutex has to allow a second lock by the
    // same thread.
    const std::lock_guard lock(m_mutex);
    const QString found = LocaleNames::firstKnown(localeName, catalogueNames());
    if (found.isEmpty())
        return false;
    if (!m_registry)
        m_registry.emplace();
    // A name that is registered or waiting to be read is left alone, which makes repeated calls
    // harmless to the state.
    if (m_registry->count(found) == 0 && m_unread.count(found) == 0) {
        // Read when its first text is asked for: at start-up that is after the window is up.
        const QString canonical = LocaleNames::canonical(found);
        m_unread[found] = canonical;
        if (m_registry->count(canonical) == 0)
            m_unread[canonical] = canonical;
        // The remembered result for this name may be a null from before it was registered, which
        // would hide the new catalogue.
        if (m_remembered && m_remembered->first == found)
            m_remembered.reset();
    }
    return true;
}

const MessageLookup* CatalogueRuntime::readRegistered(const QString& name)
{
    // A copy, because the loop below erases the entry it comes from. at() throws for a name that
    // is not waiting, so callers check m_unread first.
    const QString canonical = m_unread.at(name);
    const MessageLookup* lookup = findGeneratedMessagesFor(canonical);
    // Every name registered for that catalogue now finds it.
    for (auto it = m_unread.begin(); it != m_unread.end();) {
        if (it->second == canonical) {
            (*m_registry)[it->first] = lookup;
            it = m_unread.erase(it);
        } else {
            ++it;
        }
    }
    return lookup;
}

const AppLocalizations& CatalogueRuntime::load(const LocaleRecord& locale)
{
    const std::lock_guard lock(m_mutex);
    LocaleRecord record = locale;
    record.language = LocaleNames::currentLanguageCode(record.language);
    // A country that is present but empty would leave a dangling separator in the name, so the
    // language is used alone.
    const QString name = (record.country && record.country->isEmpty()) ? record.language : record.toString();
    const QString canonical = LocaleNames::canonical(name);
    // The result is not needed: without a catalogue the locale still becomes current, and lookups
    // return their default texts.
    initializeMessages(canonical);
    m_currentLocale = canonical;
    // The new current locale finds its catalogue afresh on the next lookup.
    m_remembered.reset();
    // Earlier accessors are kept, so references handed out by former calls stay valid; the last
    // one is the current.
    m_accessors.push_back(std::make_unique<AppLocalizations>(*this));
    return *m_accessors.back();
}

const AppLocalizations& CatalogueRuntime::current()
{
    const std::lock_guard lock(m_mutex);
    if (m_accessors.empty())
        m_accessors.push_back(std::make_unique<AppLocalizations>(*this));
    return *m_accessors.back();
}

namespace {

// A message with plural forms takes the form of its count: the first argument that is a whole
// number. Without one it reads "other".
QString pluralCategoryOf(const QString& localeName, const MessageArguments& arguments)
{
    for (const auto& argument : arguments) {
        bool whole = false;
        // " 5 " counts as 5, while "1.5" and "abc" are passed over. A numeric argument placed
        // before the intended count would be taken instead.
        const qint64 count = argument.second.trimmed().toLongLong(&whole);
        if (whole)
            return PluralRules::category(localeName, count);
    }
    return QStringLiteral("other");
}

}  // namespace

QString CatalogueRuntime::lookup(const QString& key, const QString& defaultText, const MessageArguments& arguments)
{
    const std::lock_guard lock(m_mutex);
    if (m_currentLocale.isEmpty())
        m_currentLocale = QStringLiteral("en_US");
    // No catalogue has been registered yet, so the default text is filled in directly.
    if (!m_registry)
        return MessageLookup::apply(defaultText, arguments);
    const MessageLookup* catalogue = nullptr;
    if (m_remembered && m_remembered->first == m_currentLocale) {
        catalogue = m_remembered->second;
    } else {
        // Candidates are tried in order. The first one registered or waiting ends the search, even
        // when its catalogue turns out to be null.
        for (const QString& candidate : LocaleNames::candidates(m_currentLocale)) {
            const auto registered = m_registry->find(candidate);
            if (registered != m_registry->end()) {
                catalogue = registered->second;
                break;
            }
            if (m_unread.count(candidate) > 0) {
                catalogue = readRegistered(candidate);
                break;
            }
        }
        // A null is remembered too, so a locale without a catalogue does not repeat the search for
        // each text.
        m_remembered.emplace(m_currentLocale, catalogue);
    }
    // A lookup without a key is keyed by its text.
    const QString& name = key.isEmpty() ? defaultText : key;
    const QString* message = nullptr;
    if (catalogue && catalogue->hasForms(name)) {
        // The plural rule follows the catalogue's own locale, not the requested one, because the
        // forms are written in the catalogue's language.
        message = catalogue->message(name, pluralCategoryOf(catalogue->localeName(), arguments));
    } else if (catalogue) {
        message = catalogue->message(name);
    }
    return MessageLookup::apply(message ? *message : defaultText, arguments);
}

}  // namespace veskar
