#pragma once

#include "panel/PanelJson.h"

#include <QList>

namespace veskar {

/// One invite code; read tolerantly.
struct InviteCode {
    QString code;
    qint64 createdAt = 0;

    static InviteCode fromJson(const Json& object);
};

/// The invite page: the codes and the statistics numbers. Strict reading.
struct InviteCodeResponse {
    QList<InviteCode> codes;
    QList<qint64> stat;

    static InviteCodeResponse fromJson(const Json& object);
};

}  // namespace veskar
