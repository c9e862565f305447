#pragma once

#include "panel/PanelJson.h"

#include <QList>
#include <QStringList>

namespace veskar {

/// One banner item of the dashboard.
struct Carousel {
    QString image;
    QString link;

    static Carousel fromJson(const Json& object);
};

/// The remote configuration: the gateway endpoints and the switches of several account
/// features. Decoding fails (RecordError) on a missing or mistyped required key.
struct RemoteConfig {
    QString authentication;
    QString hostSource;
    QString customer;
    QString crisp;
    QString chatra;
    QString inviteLink;
    QString updateUrl;
    qint64 notice = 0;
    qint64 exchange = 0;
    qint64 trafficDetails = 0;
    qint64 onlineTicket = 0;
    QStringList hosts;
    QList<Carousel> carousel;
    QStringList campusHosts;

    static RemoteConfig fromJson(const Json& object);
};

/// Reads the document: plain JSON, or JSON in Base64 or Base64url (padding optional).
namespace RemoteConfigDecoder {
std::optional<Json> decode(const Json& value);
}  // namespace RemoteConfigDecoder

}  // namespace veskar
