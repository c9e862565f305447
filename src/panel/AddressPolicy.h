#pragma once

#include <QUrl>

namespace veskar {

/// Panel, gateway and configuration addresses: https anywhere, plain http only on loopback.
bool isAllowedPanelAddress(const QUrl& url);
bool isLoopbackHost(const QString& host);

}  // namespace veskar
