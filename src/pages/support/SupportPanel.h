#pragma once

#include "panel/Notice.h"
#include "panel/Ticket.h"

#include <QCoro/QCoroTask>

namespace veskar {

/// The panel operations the support screens call. Failures are thrown; a false answer is the
/// panel refusing the request.
class SupportPanel {
public:
    virtual ~SupportPanel() = default;
    virtual QCoro::Task<QList<Notice>> fetchNotices() = 0;
    virtual QCoro::Task<QList<Ticket>> fetchTickets() = 0;
    virtual QCoro::Task<Ticket> fetchTicketDetail(qint64 id) = 0;
    virtual QCoro::Task<bool> createTicket(QString subject, qint64 level, QString message) = 0;
    virtual QCoro::Task<bool> replyTicket(qint64 id, QString message) = 0;
    virtual QCoro::Task<bool> closeTicket(qint64 id) = 0;
};

}  // namespace veskar
