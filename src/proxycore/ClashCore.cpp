/*
 * Turns calls into bridge requests, and the JSON text that comes back into model objects.
 * Operations whose answer is already a flag or plain text mostly pass the bridge's task straight
 * on. Lists of groups, providers and connections are parsed in a background job by static
 * decoders, which need nothing from this object; smaller replies are parsed where the awaiting
 * coroutine resumes. Starting up has a fixed order: init puts the geo-data files in place before
 * it hands the core its home folder.
 */
#include "proxycore/ClashCore.h"

#include "base/AppPath.h"
#include "base/BackgroundWork.h"
#include "model/BoundedJson.h"
#include "model/FailureText.h"
#include "proxycore/ClashHandlerInterface.h"
#include "proxycore/CoreHost.h"
#include "proxycore/ProxycoreLogging.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <array>

namespace veskar {

namespace {

// Compared with the core's "type" text exactly, including case. The array size must match the
// number of names: a larger size would add empty entries, and an empty type would then count as a
// group.
const std::array<std::string_view, 5> kGroupTypes{"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"};

bool isGroupType(const nlohmann::json& entry)
{
    // find gives end() for a value that is not an object, so an entry of any other JSON type is
    // simply no group.
    const auto it = entry.find("type");
    if (it == entry.end() || !it->is_string()) {
        return false;
    }
    const auto& type = it->get_ref<const std::string&>();
    return std::find(kGroupTypes.begin(), kGroupTypes.end(), type) != kGroupTypes.end();
}

// A reply the core garbled: the user reads that the answer could not be read, in their
// language; the parser's text stays in the log.
CataloguedFailure unreadableReply(const char* what, const std::string& diagnostic)
{
    qCWarning(lcProxycore) << "the core's" << what << "reply could not be read:" << QString::fromStdString(diagnostic);
    return CataloguedFailure(QStringLiteral("failureCoreAnswerUnreadable"), diagnostic);
}

// A reply that must be one JSON object; `what` names it in the error.
nlohmann::json replyObject(const QString& reply, const std::string& what)
{
    // Callers look up members directly in the result, so an array, a number or null is refused
    // here.
    nlohmann::json object = json::parseBounded<nlohmann::json>(reply.toStdString());
    if (!object.is_object()) {
        throw std::runtime_error(what + " reply is not an object");
    }
    return object;
}

}  // namespace

// Interface, paths and clock are kept as references and must outlive this object. The host may be
// null; initGeo checks for that.
ClashCore::ClashCore(ClashHandlerInterface& clashInterface, const AppPath& paths, const Clock& clock, CoreHost* host,
    QString assetDir)
    : m_interface(clashInterface), m_paths(paths), m_clock(clock), m_host(host), m_assetDir(std::move(assetDir))
{ }

const QStringList& ClashCore::geoFileNames()
{
    static const QStringList names{QStringLiteral("geoip.metadb"), QStringLiteral("GeoIP.dat"),
        QStringLiteral("GeoSite.dat"), QStringLiteral("ASN.mmdb")};
    return names;
}

QCoro::Task<bool> ClashCore::preload()
{
    return m_interface.preload();
}

QCoro::Task<bool> ClashCore::init()
{
    // If a geo-data file cannot be put in place this throws, and the core is not asked to
    // initialise.
    co_await initGeo();
    const QString home = m_paths.homeDirPath();
    const bool ok = co_await m_interface.init(home);
    co_return ok;
}

QCoro::Task<bool> ClashCore::isInit()
{
    // Returned without awaiting: the bridge has already written the request when this call
    // returns, and no coroutine frame here refers to this object.
    return m_interface.isInit();
}

QCoro::Task<bool> ClashCore::setState(CoreState state)
{
    return m_interface.setState(std::move(state));
}

QCoro::Task<void> ClashCore::shutdown()
{
    co_await m_interface.shutdown();
}

QCoro::Task<QString> ClashCore::updateConfig(UpdateConfigParams params)
{
    return m_interface.updateConfig(std::move(params));
}

QCoro::Task<QString> ClashCore::validateConfig(QString text)
{
    return m_interface.validateConfig(std::move(text));
}

QCoro::Task<QString> ClashCore::changeProxy(ChangeProxyParams params)
{
    return m_interface.changeProxy(std::move(params));
}

QCoro::Task<QString> ClashCore::updateGeoData(UpdateGeoDataParams params)
{
    return m_interface.updateGeoData(std::move(params));
}

// Works in two passes: the first collects the names of the groups to show, the second builds each
// one. With GLOBAL listing "Auto" (URLTest) and "DIRECT" (not a group type), the names are GLOBAL
// and Auto, so two groups result; DIRECT still appears as a member of GLOBAL.
QList<Group> ClashCore::decodeGroups(const std::string& text)
{
    // Empty text, null and {} all mean that there are no groups. An object that has entries but no
    // usable GLOBAL is malformed and throws below.
    if (text.empty()) {
        return {};
    }
    nlohmann::json root = json::parseBounded<nlohmann::json>(text);
    if (root.is_null()) {
        return {};
    }
    if (!root.is_object()) {
        throw std::runtime_error("proxies reply is not an object");
    }
    if (root.empty()) {
        return {};
    }
    const auto global = root.find("GLOBAL");
    // The contains test has to come before the subscript, because operator[] on a non-const object
    // inserts a null for a missing key.
    if (global == root.end() || !global->is_object() || !global->contains("all") || !(*global)["all"].is_array()) {
        throw std::runtime_error("proxies reply has no GLOBAL group");
    }
    // GLOBAL goes in without a type check; the other names must pass isGroupType.
    std::vector<std::string> names{"GLOBAL"};
    for (const auto& member : (*global)["all"]) {
        if (!member.is_string()) {
            continue;
        }
        const auto& name = member.get_ref<const std::string&>();
        const auto entry = root.find(name);
        if (entry != root.end() && isGroupType(*entry)) {
            names.push_back(name);
        }
    }
    QList<Group> groups;
    groups.reserve(static_cast<qsizetype>(names.size()));
    for (const auto& name : names) {
        // at cannot throw here: each name was found in root by the first pass, and root has not
        // changed since.
        const nlohmann::json& entry = root.at(name);
        // The group's own fields are read without its member names; members are read straight
        // from their entries rather than copied into a resolved document first.
        nlohmann::json head = nlohmann::json::object();
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "all") {
                head[it.key()] = it.value();
            }
        }
        Group group = Group::fromJson(head);
        // A group without a member array is kept, with an empty member list.
        if (const auto all = entry.find("all"); all != entry.end() && all->is_array()) {
            group.all.reserve(static_cast<qsizetype>(all->size()));
            for (const auto& member : *all) {
                if (!member.is_string()) {
                    continue;
                }
                // A name without an entry in the reply is skipped, so a group may end up with
                // fewer members than it lists. A member that is itself a group is read as a Proxy
                // too, which keeps nesting to one level.
                if (const auto node = root.find(member.get_ref<const std::string&>()); node != root.end()) {
                    group.all.append(Proxy::fromJson(*node));
                }
            }
        }
        groups.append(std::move(group));
    }
    return groups;
}

// Stricter than decodeGroups: null is no list and throws, and the caller deals with empty text
// beforehand.
QList<ExternalProvider> ClashCore::decodeProviders(const std::string& text)
{
    const nlohmann::json root = json::parseBounded<nlohmann::json>(text);
    if (!root.is_array()) {
        throw std::runtime_error("providers reply is not a list");
    }
    QList<ExternalProvider> providers;
    providers.reserve(static_cast<qsizetype>(root.size()));
    for (const auto& element : root) {
        // One bad entry fails the whole reply; no partial list is returned.
        if (!element.is_object()) {
            throw std::runtime_error("provider entry is not an object");
        }
        providers.append(ExternalProvider::fromJson(element));
    }
    return providers;
}

// A null pointer and a JSON null both mean that there is no subscription information; any other
// value goes to fromCore.
std::optional<SubscriptionInfo> ClashCore::subscriptionInfoFormCore(const nlohmann::json* object)
{
    if (!object || object->is_null()) {
        return std::nullopt;
    }
    return SubscriptionInfo::fromCore(*object);
}

QCoro::Task<QList<Group>> ClashCore::getProxiesGroups()
{
    const QString reply = co_await m_interface.getProxies();
    // The job owns a copy of the text and calls a static function, so it stays valid even if this
    // object goes away meanwhile.
    auto decoding = runInBackground([text = reply.toStdString()] { return decodeGroups(text); });
    std::string unreadable;
    try {
        // Only decoding failures are turned into the catalogued failure; an error from the request
        // above passes through as it is.
        co_return co_await decoding;
    } catch (const std::exception& e) {
        // The message is copied because the exception object ends with the handler.
        unreadable = e.what();
    }
    throw unreadableReply("groups", unreadable);
}

QCoro::Task<QList<ExternalProvider>> ClashCore::getExternalProviders()
{
    const QString reply = co_await m_interface.getExternalProviders();
    // No answer text counts as no providers. It has to be caught before decoding, which accepts
    // nothing but an array.
    if (reply.isEmpty()) {
        co_return QList<ExternalProvider>();
    }
    auto decoding = runInBackground([text = reply.toStdString()] { return decodeProviders(text); });
    std::string unreadable;
    try {
        co_return co_await decoding;
    } catch (const std::exception& e) {
        unreadable = e.what();
    }
    throw unreadableReply("providers", unreadable);
}

QCoro::Task<std::optional<ExternalProvider>> ClashCore::getExternalProvider(QString name)
{
    const QString reply = co_await m_interface.getExternalProvider(std::move(name));
    if (reply.isEmpty()) {
        co_return std::nullopt;
    }
    // Parsed in place, as it is a single object. A parse error leaves as thrown, without the
    // catalogued text that the list requests give.
    const nlohmann::json object = replyObject(reply, "provider");
    co_return ExternalProvider::fromJson(object);
}

QCoro::Task<Traffic> ClashCore::traffic(QCoro::Task<QString> request)
{
    // The bridge ends its requests when it goes away, which may be after this object: nothing
    // of it is touched once the reply is in.
    const Clock& clock = m_clock;
    const QString reply = co_await request;
    // An empty reply becomes zero traffic rather than an error, so a silent core does not fail the
    // caller.
    if (reply.isEmpty()) {
        co_return Traffic::make(0, 0, clock);
    }
    const nlohmann::json object = replyObject(reply, "traffic");
    co_return Traffic::fromMap(object, clock);
}

QCoro::Task<Traffic> ClashCore::getTraffic()
{
    // The argument is evaluated first, so the request is already on its way when the shared
    // coroutine starts to wait for it.
    return traffic(m_interface.getTraffic());
}

QCoro::Task<Traffic> ClashCore::getTotalTraffic()
{
    return traffic(m_interface.getTotalTraffic());
}

void ClashCore::resetTraffic()
{
    m_interface.resetTraffic();
}

QCoro::Task<QList<Connection>> ClashCore::getConnections()
{
    const QString reply = co_await m_interface.getConnections();
    // Thousands of open connections take tens of milliseconds to read: off the interface
    // thread, as the groups are.
    auto decoding = runInBackground([reply] { return decodeConnections(reply); });
    // Decoding errors, including the one for an empty reply, reach the caller unchanged.
    co_return co_await std::move(decoding);
}

QList<Connection> ClashCore::decodeConnections(const QString& reply)
{
    // The bridge answers a request the core let time out with the empty text: that is no
    // list at all, not an empty one.
    if (reply.isEmpty()) {
        throw std::runtime_error("the core did not answer the connections request");
    }
    QList<Connection> connections;
    const nlohmann::json object = replyObject(reply, "connections");
    // A missing or null list means no open connections, so {"connections":null} gives an empty
    // list, while {"connections":{}} throws.
    const auto list = object.find("connections");
    if (list == object.end() || list->is_null()) {
        return connections;
    }
    if (!list->is_array()) {
        throw std::runtime_error("connections reply has no list");
    }
    connections.reserve(static_cast<qsizetype>(list->size()));
    for (const auto& element : *list) {
        connections.append(Connection::fromJson(element));
    }
    return connections;
}

void ClashCore::closeConnection(QString id)
{
    m_interface.closeConnection(std::move(id));
}

void ClashCore::closeConnections()
{
    m_interface.closeConnections();
}

QCoro::Task<Delay> ClashCore::getDelay(QString url, QString proxyName)
{
    // After a time-out the bridge supplies a complete JSON text with value -1, so the parse below
    // needs no case for an empty reply.
    const QString reply = co_await m_interface.asyncTestDelay(std::move(url), std::move(proxyName));
    co_return Delay::fromJson(json::parseBounded<nlohmann::json>(reply.toStdString()));
}

QCoro::Task<bool> ClashCore::startListener()
{
    co_return co_await m_interface.startListener();
}

QCoro::Task<void> ClashCore::stopListener()
{
    // The bridge's true or false is dropped: callers learn only that the request has ended.
    co_await m_interface.stopListener();
}

void ClashCore::startLog()
{
    m_interface.startLog();
}

void ClashCore::stopLog()
{
    m_interface.stopLog();
}

void ClashCore::requestGc()
{
    m_interface.forceGc();
}

QCoro::Task<void> ClashCore::initGeo()
{
    const QString home = m_paths.homeDirPath();
    // mkpath also succeeds when the folder already exists, so repeated calls are fine.
    if (!QDir().mkpath(home)) {
        throw CataloguedFailure(QStringLiteral("failureCannotWrite"),
            "The home folder could not be created: " + home.toStdString(), {{QStringLiteral("name"), home}});
    }
    for (const QString& name : geoFileNames()) {
        const QString target = QDir(home).filePath(name);
        // Only existence counts. A file already there is never compared or overwritten, so a newer
        // copy in the home folder survives.
        if (QFile::exists(target)) {
            continue;
        }
        QFile asset(m_assetDir + QLatin1Char('/') + name);
        // QSaveFile writes to a temporary file and puts it in place on commit. A copy cut short
        // therefore leaves no partial target, which the existence test would accept on the next
        // run.
        QSaveFile out(target);
        // The steps run in order and stop at the first failure; comparing the written count with
        // the asset's size catches a short write before commit.
        const bool ok = asset.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
            out.write(asset.readAll()) == asset.size() && out.commit();
        if (!ok) {
            const QString error =
                QStringLiteral("The geo-data file %1 could not be copied: %2")
                    .arg(name, asset.error() != QFileDevice::NoError ? asset.errorString() : out.errorString());
            const CataloguedFailure failure(QStringLiteral("failureCannotWrite"), error.toStdString(),
                {{QStringLiteral("name"), target}});
            // The host hears of the failure before the throw; without a host the exception alone
            // reports it. Files copied earlier in the loop stay.
            if (m_host) {
                m_host->log(error);
                m_host->fatalError(failure.text());
            }
            throw failure;
        }
    }
    // Nothing above is awaited. This statement makes the function a coroutine, so its exceptions
    // reach the caller through the awaited task.
    co_return;
}

}  // namespace veskar
