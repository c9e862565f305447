/*
 * Builds and paints one entry of the ticket list and reports taps as signals that carry the
 * ticket's id. The constructor decides from the ticket's state which widgets exist; retranslate
 * and applyTheme then fill in texts, fonts and margins and check the optional ones for null. The
 * card works on its own copy of the ticket and has no way to replace it, so a changed ticket needs
 * a new card.
 */
#include "pages/support/TicketCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/support/TicketRules.h"
#include "widgets/CardPaint.h"
#include "widgets/ColorExtension.h"
#include "widgets/IsolatedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The priority strip's tint is its container colour at half opacity.
constexpr double kStripOpacity = 0.5;
// The preview shows at most this many lines of the last message.
constexpr int kPreviewLines = 2;

}  // namespace

// The strip must go into the column first and the body second, because applyTheme finds the body
// as item 1. A pending ticket gets the close button and the spinner together, another ticket gets
// the status label instead.
TicketCard::TicketCard(const Ticket& ticket, QWidget* parent)
    : Themed<QWidget>(parent), m_ticket(ticket), m_strip(new QWidget), m_level(new PlainLabel), m_time(new PlainLabel),
      m_subject(new PlainLabel(ticket.subject))
{
    setObjectName(QStringLiteral("ticketCard"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout(m_strip);
    m_level->setObjectName(QStringLiteral("ticketLevelText"));
    m_time->setObjectName(QStringLiteral("ticketTime"));
    m_time->setText(TicketRules::listTime(ticket.createdAt));
    strip->addWidget(m_level, 1);
    strip->addWidget(m_time);
    column->addWidget(m_strip);

    auto* body = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    m_subject->setObjectName(QStringLiteral("ticketSubject"));
    m_subject->setWordWrap(true);
    IsolatedText::followText(*m_subject);
    row->addWidget(m_subject, 1);
    if (TicketRules::isOpen(ticket)) {
        m_close = new QPushButton;
        m_close->setObjectName(QStringLiteral("ticketCloseButton"));
        m_close->setProperty("outlined", true);
        connect(m_close, &QPushButton::clicked, this, [this] { emit closeAsked(m_ticket.id); });
        m_spinner = new ProgressSpinner;
        m_spinner->hide();
        row->addWidget(m_close);
        row->addWidget(m_spinner);
    } else {
        m_status = new PlainLabel;
        m_status->setObjectName(QStringLiteral("ticketStatus"));
        row->addWidget(m_status);
    }
    body->addLayout(row);
    // Without a preview no label is made, so m_preview stays null and the card is shorter.
    if (const std::optional<QString> preview = TicketRules::preview(ticket)) {
        m_preview = new PlainLabel;
        m_preview->setObjectName(QStringLiteral("ticketPreview"));
        m_preview->setWordWrap(true);
        m_preview->setText(*preview);
        IsolatedText::followText(*m_preview);
        body->addWidget(m_preview);
    }
    column->addLayout(body);
    // These two run last because they write to the widgets made above; before this point the
    // level, close and status widgets have no text.
    retranslate();
    applyTheme();
}

void TicketCard::retranslate()
{
    m_level->setText(IsolatedText::captioned(appLocalizations().priority(), m_ticket.levelText()));
    if (m_close) {
        m_close->setText(appLocalizations().closeTicket());
    }
    if (m_status) {
        m_status->setText(m_ticket.statusText());
    }
}

// Does nothing on a card without a close button. The one check covers the spinner too, as both are
// created together.
void TicketCard::setClosing(bool closing)
{
    if (m_close) {
        m_close->setVisible(!closing);
        m_spinner->setVisible(closing);
    }
}

void TicketCard::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.l;
    m_strip->layout()->setContentsMargins(pad, t.tokens().spacing.s, pad, t.tokens().spacing.s);
    static_cast<QVBoxLayout*>(layout()->itemAt(1)->layout())->setContentsMargins(pad, t.tokens().spacing.m, pad, pad);
    m_level->setFont(t.font(t.textTheme().labelMedium));
    m_time->setFont(t.font(t.textTheme().labelSmall));
    QFont subject = t.font(t.textTheme().titleMedium);
    subject.setBold(true);
    m_subject->setFont(subject);
    if (m_status) {
        m_status->setFont(t.font(t.textTheme().labelMedium));
    }
    if (m_spinner) {
        m_spinner->setFixedSize(t.tokens().sizes.icon, t.tokens().sizes.icon);
    }
    if (m_preview) {
        // The font has to be set before the height limit below, which is measured from it: a line
        // spacing of 16 pixels gives a limit of 32.
        m_preview->setFont(t.font(t.textTheme().bodySmall));
        QPalette p = m_preview->palette();
        p.setColor(QPalette::WindowText, t.colorScheme().onSurfaceVariant);
        m_preview->setPalette(p);
        // Two lines at most; the rest is cut (a label has no line limit of its own).
        m_preview->setMaximumHeight(m_preview->fontMetrics().lineSpacing() * kPreviewLines);
    }
}

// The strip's tint is painted here, by the card, after the background that would otherwise cover
// it. The strip widget only supplies the area and holds the labels, which are drawn on top as
// children.
void TicketCard::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    CardPaint::clippedLow(p, rect(), t);
    QColor tint;
    switch (TicketRules::tint(m_ticket.level)) {
    case TicketRules::Tint::high:
        tint = t.colorScheme().errorContainer;
        break;
    case TicketRules::Tint::medium:
        tint = t.colorScheme().secondaryContainer;
        break;
    case TicketRules::Tint::other:
        tint = t.colorScheme().primaryContainer;
        break;
    }
    p.fillRect(m_strip->geometry(), ColorExtension::withOpacity(tint, kStripOpacity));
}

// Opens on release, and only inside the card, so a press that is dragged off the card is dropped.
// The base handler still runs after the signal, so a slot on opened must not delete the card
// directly.
void TicketCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit opened(m_ticket.id);
    }
    Themed<QWidget>::mouseReleaseEvent(event);
}

}  // namespace veskar
