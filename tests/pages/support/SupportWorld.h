#pragma once

#include "control/UrlLauncher.h"
#include "fakes/FakeScheduler.h"
#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportPanel.h"
#include "panel/HttpTypes.h"
#include "widgets/Navigator.h"
#include "widgets/RichTextView.h"
#include "widgets/Snackbar.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QImage>
#include <QObject>
#include <QTest>

#include <optional>

namespace veskar {

/// Holds the fake panel's answers back until the test opens it.
class SupportGate : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

/// The panel as the support screens see it: fixed answers, each call recorded. A failure text
/// makes the call throw; `detailFailures` counts the ticket loads that fail before one answers.
class FakeSupportPanel final : public SupportPanel {
public:
    QCoro::Task<QList<Notice>> fetchNotices() override
    {
        ++noticeFetches;
        const QList<Notice> answer = notices;
        const std::optional<QString> failure = noticesFailure;
        const QString heading = noticesFailureHeading;
        co_await held();
        if (failure) {
            throw PanelError(heading, *failure);
        }
        co_return answer;
    }
    QCoro::Task<QList<Ticket>> fetchTickets() override
    {
        ++ticketFetches;
        const QList<Ticket> answer = tickets;
        const std::optional<QString> failure = ticketsFailure;
        co_await held();
        if (failure) {
            throw PanelError(*failure);
        }
        co_return answer;
    }
    QCoro::Task<Ticket> fetchTicketDetail(qint64 id) override
    {
        detailFetches.append(id);
        const bool fail = detailFailures > 0;
        if (fail) {
            --detailFailures;
        }
        const Ticket answer = detail;
        co_await held();
        if (fail) {
            throw PanelError(QStringLiteral("Exception: ticket unreachable"));
        }
        co_return answer;
    }
    QCoro::Task<bool> createTicket(QString subject, qint64 level, QString message) override
    {
        created.append({subject, level, message});
        co_return co_await answerOf(createAnswer);
    }
    QCoro::Task<bool> replyTicket(qint64 id, QString message) override
    {
        replies.append({id, message});
        co_return co_await answerOf(replyAnswer);
    }
    QCoro::Task<bool> closeTicket(qint64 id) override
    {
        closes.append(id);
        co_return co_await answerOf(closeAnswer);
    }

    struct Created {
        QString subject;
        qint64 level;
        QString message;
        bool operator==(const Created&) const = default;
    };
    /// True, false, or a failure text.
    struct Answer {
        bool value = true;
        std::optional<QString> failure;
    };

    QList<Notice> notices;
    std::optional<QString> noticesFailure;
    /// The operation's heading the notices' failure carries (none when empty).
    QString noticesFailureHeading;
    QList<Ticket> tickets;
    std::optional<QString> ticketsFailure;
    Ticket detail;
    int detailFailures = 0;
    Answer createAnswer;
    Answer replyAnswer;
    Answer closeAnswer;
    SupportGate* gate = nullptr;

    int noticeFetches = 0;
    int ticketFetches = 0;
    QList<qint64> detailFetches;
    QList<Created> created;
    QList<QPair<qint64, QString>> replies;
    QList<qint64> closes;

private:
    QCoro::Task<void> held()
    {
        if (gate) {
            co_await qCoro(gate, &SupportGate::opened);
        }
    }
    QCoro::Task<bool> answerOf(Answer answer)
    {
        const Answer given = answer;
        co_await held();
        if (given.failure) {
            throw PanelError(*given.failure);
        }
        co_return given.value;
    }
};

/// A small picture, as a file the image loader hands back.
inline QByteArray pictureFile()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// The support screens' surroundings: a fake panel and screen services (their pictures from
/// the loader below) on a fake clock, and a window with a navigator the screens open on. The
/// services' "now" is the scheduler's clock, so moving the scheduler moves both.
struct SupportWorld {
    SupportWorld() : context{services, panel, scheduler}
    {
        services.clockSource = &scheduler.clock();
        services.pictures = loader();
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        window.resize(900, 700);
    }

    RichTextView::ImageLoader loader()
    {
        return [this](QUrl url, qint64) -> QCoro::Task<std::optional<QByteArray>> {
            const QUrl asked = url;
            images.append(asked);
            if (brokenImages.contains(asked)) {
                co_return std::nullopt;
            }
            co_return pictureFile();
        };
    }

    /// The texts of the snackbars shown in the window.
    QStringList snackbars() const
    {
        QStringList out;
        for (const Snackbar* bar : window.findChildren<Snackbar*>()) {
            if (!bar->isHidden()) {
                out.append(bar->text());
            }
        }
        return out;
    }
    void settle(int rounds = 10)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
        }
        window.finishTransitions();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    FakeSupportPanel panel;
    FakeScreenServices services;
    FakeScheduler scheduler;
    QList<QUrl> images;
    QList<QUrl> brokenImages;
    SupportContext context;
    Navigator window;
};

}  // namespace veskar
