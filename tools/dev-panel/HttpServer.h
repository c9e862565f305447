#pragma once

#include "DevPanel.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace veskar::devpanel {

/// Loopback HTTP listeners that hand every request to the one DevPanel handler. All work runs
/// on one io_context thread, so the handler needs no locks; a slow answer waits on a timer
/// and holds up no other connection.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, DevPanel& panel);
    ~HttpServer();

    /// Listens on 127.0.0.1 at `port` (0: chosen by the system); returns the bound port.
    /// Throws boost::system::system_error when the port cannot be bound.
    unsigned short listen(DevPanel::Role role, int index, unsigned short port = 0);
    /// Called after an answer was written when the handler asked to stop.
    void setStopHandler(std::function<void()> onStop) { m_onStop = std::move(onStop); }
    void close();

    class Listener;

private:
    void setListening(DevPanel::Role role, int index, bool listening);

    struct Slot {
        std::shared_ptr<Listener> listener;  // none while the endpoint is stopped
        unsigned short port = 0;
    };
    boost::asio::io_context& m_io;
    DevPanel& m_panel;
    std::function<void()> m_onStop;
    std::map<std::pair<DevPanel::Role, int>, Slot> m_slots;
};

}  // namespace veskar::devpanel
