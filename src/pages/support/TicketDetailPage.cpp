/*
 * Shows one ticket as a thread of messages and lets the user reply to it, close it or load it
 * again. A load runs through the retry loop and the loading view, stores the ticket and rebuilds
 * the thread from it; refresh then sets which controls are visible. Replying and closing share one
 * guard against repeated taps, and an accepted reply loads the ticket again instead of adding the
 * message locally. The coroutines outlive the calls that start them, so they check a QPointer to
 * the page after waiting, before they touch a member.
 */
#include "pages/support/TicketDetailPage.h"

#include "control/Scheduler.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/PanelAnswer.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportPanel.h"
#include "pages/support/TicketRules.h"
#include "panel/HttpTypes.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconButton.h"
#include "widgets/IsolatedText.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/Snackbar.h"
#include "widgets/SubPage.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

namespace {

// A load tries this often, pausing this long between attempts, before it reports a failure.
constexpr int kLoadAttempts = 3;
// With three attempts there are two pauses, so a load that keeps failing takes at least two
// seconds before it is reported.
constexpr std::chrono::seconds kLoadPause{1};
// The widest the thread grows in a wide window, and the widest a message bubble.
constexpr int kMaxThreadWidth = 720;
// Stretch factors of the bubble and of the empty space beside it: 4 to 1 gives the bubble about
// 400 pixels of a 500 pixel line.
constexpr int kBubbleShare = 4;
constexpr int kBubbleGapShare = 1;
// The reply field's height in lines.
constexpr int kReplyLines = 3;

// A thread that failed to load shows the failure's full text without "Exception: ".
QString withoutMarker(const std::exception_ptr& failure)
{
    return FailureText::shown(failure, FailureText::Heading::failure, FailureText::Prefix::removed);
}

// The ticket, after up to `kLoadAttempts` fetches `kLoadPause` apart; the last failure when
// none gave it, and no more attempts once `owner` has gone.
QCoro::Task<Ticket> fetchWithRetries(SupportPanel& panel, Scheduler& scheduler, qint64 id, QPointer<QObject> owner)
{
    const QPointer<QObject> guard = owner;
    for (int attempt = 1;; ++attempt) {
        // The failure is carried out of the catch block because C++ allows no co_await inside a
        // handler, and the pause has to be awaited.
        std::exception_ptr failure;
        try {
            auto fetch = panel.fetchTicketDetail(id);
            Ticket ticket = co_await std::move(fetch);
            co_return ticket;
        } catch (...) {
            failure = std::current_exception();
        }
        // The third failure leaves here without another pause. The pointer turns null when the
        // owner is destroyed, which ends the loop early with the failure at hand.
        if (attempt >= kLoadAttempts || !guard) {
            std::rethrow_exception(failure);
        }
        auto pause = scheduler.sleep(kLoadPause);
        co_await std::move(pause);
        // The owner may have gone during the pause, so it is checked again before the next request
        // is sent.
        if (!guard) {
            std::rethrow_exception(failure);
        }
    }
}

// A message: its text on a rounded tinted box, at the end of the line for the user's own.
class Bubble : public Themed<QWidget> {
public:
    // The layout makes the label a child of the bubble, so deleting the bubble deletes the text as
    // well.
    Bubble(PlainLabel* text, bool mine) : m_mine(mine)
    {
        auto* box = new QVBoxLayout(this);
        box->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_mine ? t.colorScheme().primaryContainer : t.colorScheme().surfaceVariant);
        p.drawRoundedRect(QRectF(rect()), t.tokens().radius.medium, t.tokens().radius.medium);
    }

private:
    bool m_mine;
};

// A small rounded label on a tint.
PlainLabel* chip(const Theme& t, const QString& text, const QColor& tint, const QString& name)
{
    auto* label = new PlainLabel(text);
    label->setObjectName(name);
    label->setFont(t.font(t.textTheme().labelMedium));
    // The colour and sizes are written into the style as fixed values, so a chip does not follow a
    // change of theme; it has to be built again. The third value is the padding above and below,
    // the fourth the one at the sides.
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; padding: %3px %4px;")
                             .arg(tint.name())
                             .arg(t.tokens().radius.small)
                             .arg(t.tokens().spacing.xxs)
                             .arg(t.tokens().spacing.s));
    return label;
}

}  // namespace

// The thread's column and the controls must exist before retranslate and applyTheme at the end,
// since both also rebuild the thread. No ticket is loaded then, so those rebuilds leave it blank,
// and the first content comes from the fetch started last.
TicketDetailPage::TicketDetailPage(const SupportContext& context, qint64 id, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_id(id), m_thread(new QWidget), m_replyBar(new QWidget),
      m_reply(new QPlainTextEdit), m_send(new QPushButton), m_closeAction(new QWidget),
      m_closeButton(new IconButton(QStringLiteral("close"))), m_refreshAction(new IconButton(QStringLiteral("sync")))
{
    setObjectName(QStringLiteral("ticketDetailPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_threadColumn = new QVBoxLayout(m_thread);
    auto* scroll = PageLayout::scrolling(m_thread, kMaxThreadWidth, QStringLiteral("ticketThread"));
    m_view = new LoadedPage(QStringLiteral("ticketDetail"), scroll);
    m_view->setFetch([this] { fetchTicketDetail(); });
    m_view->setEmptyWhen([] { return false; });
    m_view->addPull(scroll);
    outer->addWidget(m_view, 1);

    m_replyBar->setObjectName(QStringLiteral("ticketReplyBar"));
    auto* bar = new QHBoxLayout(m_replyBar);
    m_reply->setObjectName(QStringLiteral("ticketReply"));
    // Tab moves on to the next control instead of typing a tab, so the keyboard can leave the
    // field.
    m_reply->setTabChangesFocus(true);
    m_reply->installEventFilter(this);
    m_send->setObjectName(QStringLiteral("ticketSend"));
    connect(m_send, &QPushButton::clicked, this, [this] { submitReply(); });
    bar->addWidget(m_reply, 1);
    bar->addWidget(m_send, 0, Qt::AlignBottom);
    outer->addWidget(m_replyBar);

    // The title bar shows what it is given; the button inside comes and goes with the ticket.
    auto* closeBox = new QHBoxLayout(m_closeAction);
    closeBox->setContentsMargins(0, 0, 0, 0);
    closeBox->addWidget(m_closeButton);
    m_closeButton->setObjectName(QStringLiteral("ticketDetailClose"));
    connect(m_closeButton, &IconButton::clicked, this, [this] { closeTicket(); });
    m_refreshAction->setObjectName(QStringLiteral("ticketDetailRefresh"));
    connect(static_cast<IconButton*>(m_refreshAction.data()), &IconButton::clicked, this,
        [this] { fetchTicketDetail(); });

    retranslate();
    applyTheme();
    refresh();
    fetchTicketDetail();
}

TicketDetailPage::~TicketDetailPage()
{
    // Once given to a scaffold's title bar the actions are the scaffold's; before, the page's.
    for (const QPointer<QWidget>& action : {m_closeAction, m_refreshAction}) {
        // A null pointer means the action was already destroyed with its title bar. One that has a
        // parent is left to it, as deleting it here would take it from a bar that may still show
        // it.
        if (action && !action->parent()) {
            delete action.data();
        }
    }
}

QCoro::Task<std::optional<QVariant>> TicketDetailPage::open(QWidget* context, const SupportContext& support, qint64 id)
{
    auto pushing = SubPage::push(context, framed(support, id));
    co_return co_await std::move(pushing);
}

// The title is passed as a function, so it is looked up in the current language when it is called.
// The page has to be created first, because it makes the two actions handed to the frame.
QWidget* TicketDetailPage::framed(const SupportContext& support, qint64 id)
{
    auto* page = new TicketDetailPage(support, id);
    return SubPage::framed(page, [] { return appLocalizations().ticketDetail(); },
        {page->closeAction(), page->refreshAction()});
}

QString TicketDetailPage::bodyName() const
{
    // Never empty: the thread shows its own "no messages".
    return m_view->phaseName(QStringLiteral("thread"), QStringLiteral("thread"));
}

// Also runs for the refresh button, the view's own fetch and an accepted reply. When the view
// gives back no ticket, the one loaded before stays in m_ticket and its thread is left as it was.
QCoro::Task<> TicketDetailPage::fetchTicketDetail()
{
    QPointer<TicketDetailPage> self(this);
    auto attempts = fetchWithRetries(m_context.panel, m_context.scheduler, m_id, QPointer<QObject>(this));
    auto fetching = m_view->fetched(std::move(attempts), withoutMarker);
    // A QCoro task starts when it is called, so the load is already under way here and the
    // controls can be set to match it before the wait.
    refresh();
    std::optional<Ticket> ticket = co_await std::move(fetching);
    // The page may have been closed during the wait; its members are gone then, so nothing below
    // may run.
    if (!self) {
        co_return;
    }
    if (ticket) {
        m_ticket = *ticket;
        // The view is told of the end and the thread is rebuilt before the last refresh, which
        // reads the new ticket to decide on the reply bar and the close button.
        m_view->end();
        rebuildThread();
    }
    refresh();
}

// Sends the trimmed text, so a field with only spaces or line breaks sends nothing. A refusal and
// a failure both leave the text in the field for another try, and only a failure has a reason to
// add to the message.
QCoro::Task<> TicketDetailPage::submitReply()
{
    QPointer<TicketDetailPage> self(this);
    if (!m_guard.tryStart(m_context.services.clock().now())) {
        co_return;
    }
    const QString text = m_reply->toPlainText().trimmed();
    if (text.isEmpty()) {
        co_return;
    }
    const qint64 id = m_id;
    // Set before the request and cleared after the reload, so the send button stays disabled until
    // the new message had its chance to appear in the thread.
    m_replying = true;
    refresh();
    auto request = m_context.panel.replyTicket(id, text);
    auto replying = PanelAnswer::of(std::move(request));
    const PanelAnswer answer = co_await std::move(replying);
    if (!self) {
        co_return;
    }
    if (answer.failure) {
        m_context.services.snack(this,
            IsolatedText::captioned(appLocalizations().replyFailed(),
                FailureText::shown(answer.failure, FailureText::Heading::screen)),
            true);
    } else if (!answer.accepted) {
        m_context.services.snack(this, appLocalizations().replyFailed(), true);
    } else {
        m_reply->clear();
        auto loading = fetchTicketDetail();
        co_await std::move(loading);
        // The reload is a second wait, with its retries possibly a long one, so the page is
        // checked again before m_replying is written.
        if (!self) {
            co_return;
        }
    }
    m_replying = false;
    refresh();
}

// Uses the same guard as submitReply, so a tap here also counts against a reply tapped right after
// it. A failed or refused close leaves the page and its ticket as they are.
QCoro::Task<> TicketDetailPage::closeTicket()
{
    QPointer<TicketDetailPage> self(this);
    if (!m_guard.tryStart(m_context.services.clock().now())) {
        co_return;
    }
    const qint64 id = m_id;
    auto request = m_context.panel.closeTicket(id);
    auto closing = PanelAnswer::of(std::move(request));
    const PanelAnswer answer = co_await std::move(closing);
    if (!self) {
        co_return;
    }
    if (answer.failure) {
        m_context.services.snack(this,
            IsolatedText::captioned(appLocalizations().failedToCloseTicket(),
                FailureText::shown(answer.failure, FailureText::Heading::screen)),
            true);
    } else if (!answer.accepted) {
        m_context.services.snack(this, appLocalizations().failedToCloseTicket(), true);
    } else {
        // The message is shown while the page is still there to serve as its context; after that
        // the page closes with true as its result.
        m_context.services.snack(this, appLocalizations().ticketClosed(), false);
        SubPage::close(this, true);
    }
}

QString TicketDetailPage::timeText(qint64 seconds) const
{
    const TicketRules::ThreadTime time = TicketRules::threadTime(seconds);
    switch (time.kind) {
    case TicketRules::ThreadTime::Kind::time:
        return time.text;
    case TicketRules::ThreadTime::Kind::unknown:
        return appLocalizations().unknownTime();
    case TicketRules::ThreadTime::Kind::error:
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enumeration.
        break;
    }
    return appLocalizations().timeError();
}

// Builds the whole thread anew from m_ticket, as its texts and colours are fixed when the widgets
// are made. It therefore runs after a load, a change of language and a change of theme, and a text
// selection in a message does not survive it.
void TicketDetailPage::rebuildThread()
{
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // stretch at the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = m_threadColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These still point to labels deleted by the loop above, so they are reset before the early
    // return as well.
    m_messages.clear();
    m_time = nullptr;
    if (!m_ticket) {
        return;
    }
    const Ticket& ticket = *m_ticket;
    const Theme& t = theme();
    const AppLocalizations& texts = appLocalizations();

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("ticketHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    auto* top = new QHBoxLayout;
    auto* subject = new PlainLabel(ticket.subject);
    subject->setObjectName(QStringLiteral("ticketSubject"));
    subject->setWordWrap(true);
    IsolatedText::followText(*subject);
    QFont subjectFont = t.font(t.textTheme().titleLarge);
    subjectFont.setBold(true);
    subject->setFont(subjectFont);
    top->addWidget(subject, 1);
    top->addWidget(chip(t, ticket.statusText(),
        TicketRules::isOpen(ticket) ? t.colorScheme().primaryContainer : t.colorScheme().surfaceVariant,
        QStringLiteral("ticketStatus")));
    headerColumn->addLayout(top);
    auto* second = new QHBoxLayout;
    // A priority that is neither high nor medium keeps this neutral tint, unlike the card in the
    // list, which uses the primary container for it.
    QColor levelTint = t.colorScheme().surfaceContainerHighest;
    if (TicketRules::tint(ticket.level) == TicketRules::Tint::high) {
        levelTint = t.colorScheme().errorContainer;
    } else if (TicketRules::tint(ticket.level) == TicketRules::Tint::medium) {
        levelTint = t.colorScheme().secondaryContainer;
    }
    second->addWidget(chip(t, IsolatedText::captioned(texts.priority(), ticket.levelText()), levelTint,
        QStringLiteral("ticketLevel")));
    second->addStretch();
    m_time = new PlainLabel(timeText(ticket.createdAt));
    m_time->setObjectName(QStringLiteral("ticketTime"));
    second->addWidget(m_time);
    headerColumn->addLayout(second);
    m_threadColumn->addWidget(header);

    // A ticket that came without a message list is treated like one with an empty list, and both
    // show the line below.
    const QList<TicketMessage> messages = ticket.message.value_or(QList<TicketMessage>());
    if (messages.isEmpty()) {
        auto* none = new PlainLabel(texts.noTicket());
        none->setObjectName(QStringLiteral("ticketNoMessages"));
        none->setAlignment(Qt::AlignCenter);
        m_threadColumn->addWidget(none);
    }
    for (const TicketMessage& message : messages) {
        auto* text = new PlainLabel(message.message);
        text->setObjectName(QStringLiteral("ticketMessageText"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        IsolatedText::followText(*text);
        m_messages.append(text);
        auto* bubble = new Bubble(text, message.isMe);
        auto* time = new PlainLabel(timeText(message.createdAt));
        time->setFont(t.font(t.textTheme().labelSmall));
        // The bubble takes at most four fifths of the line, on the user's side for their own.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch goes before the bubble for the user's own message and after it for the other
        // side's. The row and the time's alignment both mirror in a right-to-left layout, so they
        // stay on the same side.
        if (message.isMe) {
            row->addStretch(kBubbleGapShare);
        }
        row->addWidget(bubble, kBubbleShare);
        if (!message.isMe) {
            row->addStretch(kBubbleGapShare);
        }
        auto* entry = new QWidget;
        auto* entryColumn = new QVBoxLayout(entry);
        entryColumn->setContentsMargins(0, 0, 0, 0);
        entryColumn->addLayout(row);
        entryColumn->addWidget(time, 0, message.isMe ? Qt::AlignTrailing : Qt::AlignLeading);
        m_threadColumn->addWidget(entry);
    }
    // Takes up the spare height, so a short thread stays at the top instead of being spread over
    // the page.
    m_threadColumn->addStretch();
}

// Derives the controls from the view's state, m_ticket and m_replying, so it has to be called
// after a change to one of them.
void TicketDetailPage::refresh()
{
    // The thread stands in for both the empty and the listed body: it shows its own "no messages".
    const bool thread = m_view->showLoad();
    const bool open = m_ticket && TicketRules::isOpen(*m_ticket);
    // A reply needs both a thread on screen and a pending ticket. The close button needs only the
    // latter, so it can stay while the thread is being loaded again.
    m_replyBar->setVisible(thread && open);
    m_closeButton->setVisible(open);
    m_send->setEnabled(!m_replying);
}

bool TicketDetailPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter sends, as the field's keyboard action; Shift+Enter starts a new line.
    if (watched == m_reply && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true below
        // keeps the key from the field, which would otherwise add a line break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            submitReply();
            return true;
        }
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void TicketDetailPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_reply->setPlaceholderText(texts.inputReplyContent());
    // The hint is all the field shows of what it is for.
    m_reply->setAccessibleName(texts.inputReplyContent());
    m_send->setText(texts.send());
    m_closeButton->setToolTip(texts.closeTicket());
    // The title bar may own this action and destroy it before the page, so the pointer is checked
    // first.
    if (m_refreshAction) {
        m_refreshAction->setToolTip(texts.refresh());
    }
    // The thread's chips say the priority and status in the new language.
    rebuildThread();
}

void TicketDetailPage::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.l;
    m_threadColumn->setContentsMargins(pad, pad, pad, pad);
    m_threadColumn->setSpacing(t.tokens().spacing.m);
    m_replyBar->layout()->setContentsMargins(pad, t.tokens().spacing.s, pad, pad);
    // Three lines of text plus a margin above and below: a line spacing of 20 and a small spacing
    // of 8 give 76 pixels.
    m_reply->setFixedHeight(m_reply->fontMetrics().lineSpacing() * kReplyLines + 2 * t.tokens().spacing.s);
    m_closeButton->setBoxSize(t.tokens().sizes.titleBar);
    // The cast gives null for an action that is already gone, so this also serves as the check for
    // it.
    if (auto* refresh = qobject_cast<IconButton*>(m_refreshAction.data())) {
        refresh->setBoxSize(t.tokens().sizes.titleBar);
    }
    // The thread's tints come from the theme.
    rebuildThread();
}

}  // namespace veskar
