#include "app/Application.h"
#include "app/HeapSettings.h"
#include "app/HomePages.h"
#include "app/TerminationSignal.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>
#include <QStringList>

#ifdef VESKAR_DEV
#include "panel/AddressPolicy.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDevStart, "veskar.app.devstart")
#endif

namespace {

#ifdef VESKAR_DEV
// The chats load their services' scripts from the development panel's chat listener the
// environment names, wherever that stack's panel listens: the build's chat addresses name a fixed
// port (or the services themselves), which a panel started elsewhere does not have.
std::optional<veskar::ChatSettings> chatSettingsOfOrigin()
{
    const QUrl named(qEnvironmentVariable("VESKAR_CHAT_ORIGIN"));
    if (named.isEmpty()) {
        return std::nullopt;
    }
    if (!veskar::isAllowedPanelAddress(named)) {
        qCWarning(lcDevStart) << "VESKAR_CHAT_ORIGIN is left out: https, or plain http on loopback only";
        return std::nullopt;
    }
    const QString origin = named.toString(QUrl::StripTrailingSlash);
    veskar::ChatSettings settings = veskar::ChatSettings::built();
    settings.crispScriptUrl = origin + QStringLiteral("/chat/crisp.js");
    settings.crispOrigin = origin;
    settings.chatraScriptUrl = origin + QStringLiteral("/chat/chatra.js");
    settings.chatraOrigin = origin;
    return settings;
}
#endif

// The development flavour can be pointed at another development stack (home folder, core,
// remote configuration) through the environment; the product build takes none of this from
// the environment, so nothing outside the user's choice decides which program runs as core.
veskar::Application::Options startOptions()
{
    veskar::Application::Options options;
#ifdef VESKAR_DEV
    options.homeDir = qEnvironmentVariable("VESKAR_HOME");
    options.corePath = qEnvironmentVariable("VESKAR_CORE");
    options.timeEndpoint = qEnvironmentVariable("VESKAR_TIME_ENDPOINT");
    const QString sources = qEnvironmentVariable("VESKAR_CONFIG_SOURCES");
    if (!sources.isEmpty())
        options.configSources = sources.split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.chatSettings = chatSettingsOfOrigin();
#endif
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    veskar::tuneHeapForLongRun();
    // Qt::AA_ShareOpenGLContexts is not asked for here: Qt would load and initialise OpenGL before
    // the first window. The chat sets its shared context up when it first opens.
    QApplication app(argc, argv);
    // The kit's controls (check boxes, combo boxes) are drawn by its style, from the theme.
    veskar::VeskarStyle::install(app);
    QApplication::setApplicationName(QStringLiteral("Veskar"));
    QApplication::setApplicationVersion(QStringLiteral(VESKAR_APP_VERSION));
    // Closing the window is the controller's call (hide to the tray or exit).
    QApplication::setQuitOnLastWindowClosed(false);

    veskar::Application application(startOptions());
    // The lock comes before the core: a second start hands over to the first instance and
    // ends without starting a core of its own.
    if (const std::optional<int> exitCode = application.takeInstanceLock())
        return *exitCode;
    veskar::registerHomePages(application);
    // kill, a session or service manager: the settings are saved on the way out.
    veskar::listenForTermination(application);
    auto starting = application.start();
    return QApplication::exec();
}
