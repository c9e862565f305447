#pragma once

#include "platform/SystemProxySetting.h"

#include <vector>

// Proxy settings users have, for the round trips of every back end. Qt-free, for the Windows
// tests too.
namespace veskar::samples {

/// One server per protocol, a script address typed in but not used, automatic detection on.
inline SystemProxySetting perProtocol()
{
    SystemProxySetting s;
    s.useServers = true;
    s.httpServer = "a.example:8080";
    s.httpsServer = "b.example:8443";
    s.socksServer = "[::1]:1080";
    s.bypass = {"*.corp", "<local>"};
    s.autoConfigUrl = "http://wpad.corp/old.pac";
    s.autoDetect = true;
    return s;
}

/// A configuration script.
inline SystemProxySetting script()
{
    SystemProxySetting s;
    s.useAutoConfigUrl = true;
    s.autoConfigUrl = "http://wpad.corp/proxy.pac";
    return s;
}

/// Automatic detection only.
inline SystemProxySetting detect()
{
    SystemProxySetting s;
    s.autoDetect = true;
    return s;
}

/// A server typed in and then switched off: the text stays, only the switch goes.
inline SystemProxySetting switchedOffServer()
{
    SystemProxySetting s;
    s.httpServer = "proxy.corp:3128";
    s.httpsServer = s.httpServer;
    s.ftpServer = s.httpServer;
    return s;
}

/// Every sample a store with a single mode (GNOME, KDE) keeps whole: no servers in use
/// together with a script or detection.
inline std::vector<SystemProxySetting> singleMode()
{
    SystemProxySetting servers = perProtocol();
    servers.autoDetect = false;
    servers.bypass.push_back("a,b");
    return {SystemProxySetting{}, SystemProxySetting::local(16780, {"localhost", "127.0.0.1"}), servers, script(),
        detect(), switchedOffServer()};
}

}  // namespace veskar::samples
