/*
 * Draws one notice as a card: an optional picture, a heading with title, chevron and date, and a
 * text that opens below. The constructor builds the closed card and starts fetching the picture,
 * whose arrival decides between image and placeholder. A left click on the heading only emits
 * toggled(); the card opens and closes through setExpanded(), which creates the text on first
 * opening and later just shows or hides it.
 */
#include "pages/support/NoticeCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/support/NoticeText.h"
#include "pages/support/SupportContext.h"
#include "widgets/CardPaint.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconView.h"
#include "widgets/IsolatedText.h"
#include "widgets/PictureFile.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The largest picture file a card fetches.
constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;

// Paints the card's picture cropped to fill its box.
class PictureBox : public QWidget {
public:
    explicit PictureBox(const QImage& image) : m_image(image) { setFixedHeight(NoticeCard::kPictureHeight); }
    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull()) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is scaled to cover the box and centred, and the widget's edges clip the
        // rest. A 400 x 200 picture in a 300 x 180 box becomes 360 x 180 drawn at x = -30, losing
        // 30 pixels on each side.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
            scaled.height());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

}  // namespace

NoticeCard::NoticeCard(const SupportContext& context, NoticeRules::Card card, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_card(std::move(card)), m_heading(new QWidget),
      m_title(new PlainLabel), m_chevron(new IconView(QStringLiteral("chevron-down")))
{
    setObjectName(QStringLiteral("noticeCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_card.picture) {
        m_picture = new PictureBox(QImage());
        m_picture->setObjectName(QStringLiteral("noticePicture"));
        auto* stack = new QVBoxLayout(m_picture);
        m_placeholder = new IconView(QStringLiteral("broken-image"));
        m_placeholder->setObjectName(QStringLiteral("noticePicturePlaceholder"));
        m_placeholder->hide();
        stack->addWidget(m_placeholder, 0, Qt::AlignCenter);
        column->addWidget(m_picture);
        // Started only once m_picture and m_placeholder exist, since the coroutine uses both
        // without a null check when it finishes.
        loadPicture(*m_card.picture);
    }
    m_heading->setObjectName(QStringLiteral("noticeHeading"));
    m_heading->setCursor(Qt::PointingHandCursor);
    // The heading is a plain QWidget with no click signal, so its mouse events are caught in
    // eventFilter().
    m_heading->installEventFilter(this);
    auto* heading = new QVBoxLayout(m_heading);
    auto* row = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setWordWrap(true);
    row->addWidget(m_title, 1);
    row->addWidget(m_chevron, 0, Qt::AlignTop);
    heading->addLayout(row);
    // An unknown date gets a label too: it may start empty here and receives its text in
    // retranslate().
    if (m_card.date || m_card.dateUnknown) {
        m_date = new PlainLabel(m_card.date.value_or(QString()));
        m_date->setObjectName(QStringLiteral("noticeDate"));
        heading->addWidget(m_date, 0, Qt::AlignLeading);
    }
    column->addWidget(m_heading);
    retranslate();
    applyTheme();
    setExpanded(false);
}

bool NoticeCard::showsPicturePlaceholder() const
{
    // isHidden() tells whether the placeholder itself was hidden, so the answer holds even while
    // the card is not on screen.
    return m_placeholder && !m_placeholder->isHidden();
}

void NoticeCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // Made on first opening: a closed card costs no rendering.
    if (expanded && !m_text) {
        m_text = new NoticeText(m_context, m_card.content, NoticeText::Place::card);
        m_text->setObjectName(QStringLiteral("noticeContent"));
        auto* column = static_cast<QVBoxLayout*>(layout());
        const int pad = theme().tokens().spacing.l;
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(pad, 0, pad, pad);
        boxLayout->addWidget(m_text);
        if (m_text->isCut()) {
            m_more = new QPushButton(appLocalizations().more());
            m_more->setObjectName(QStringLiteral("noticeMore"));
            m_more->setCursor(Qt::PointingHandCursor);
            connect(m_more, &QPushButton::clicked, this, &NoticeCard::moreRequested);
            boxLayout->addWidget(m_more, 0, Qt::AlignTrailing);
        }
        column->addWidget(box);
    }
    if (m_text) {
        // The text's parent is the padded box that also holds the More button, so both appear and
        // vanish together.
        m_text->parentWidget()->setVisible(expanded);
    }
    m_chevron->setName(expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"));
}

QCoro::Task<> NoticeCard::loadPicture(QString address)
{
    QPointer<NoticeCard> self(this);
    const QUrl url(address);
    std::optional<QByteArray> bytes;
    auto fetch = m_context.services.loadPicture(url, kMaxPictureBytes);
    bytes = co_await std::move(fetch);
    // The card may be deleted during the fetch, and its child widgets with it.
    if (!self) {
        co_return;
    }
    QImage image;
    // The limit is given to the fetch and checked again before decoding. Missing, oversized or
    // unreadable bytes all end the same way: the image stays null and the placeholder is shown.
    if (bytes && bytes->size() <= kMaxPictureBytes) {
        image = readPictureFile(*bytes);
    }
    m_image = image;
    static_cast<PictureBox*>(m_picture)->setImage(image);
    m_placeholder->setVisible(image.isNull());
}

void NoticeCard::retranslate()
{
    m_title->setText(m_card.title.value_or(appLocalizations().notice()));
    IsolatedText::followText(*m_title);
    // Only the text for an unknown date follows the language; a given date stays as the card's
    // data brought it.
    if (m_date && m_card.dateUnknown) {
        m_date->setText(appLocalizations().noticeDateUnknown());
    }
    if (m_more) {
        m_more->setText(appLocalizations().more());
    }
}

void NoticeCard::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.l;
    m_heading->layout()->setContentsMargins(pad, pad, pad, pad);
    m_heading->layout()->setSpacing(t.tokens().spacing.s);
    QFont title = t.font(t.textTheme().titleMedium);
    title.setBold(true);
    m_title->setFont(title);
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, t.colorScheme().primary);
    m_title->setPalette(p);
    if (m_date) {
        m_date->setFont(t.font(t.textTheme().labelSmall));
        QPalette d = m_date->palette();
        d.setColor(QPalette::WindowText, t.colorScheme().onSecondaryContainer);
        m_date->setPalette(d);
    }
    m_chevron->setColor([](const Theme& theme) { return theme.colorScheme().primary; });
    if (m_placeholder) {
        m_placeholder->setIconSize(t.tokens().sizes.placeholderIcon);
        m_placeholder->setColor([](const Theme& theme) { return theme.colorScheme().onSurfaceVariant; });
    }
}

void NoticeCard::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    CardPaint::clippedLow(p, rect(), t);
    // PictureBox paints nothing without an image, so this fill shows through it, both during the
    // fetch and after a failed one.
    if (m_picture && m_image.isNull()) {
        p.fillRect(m_picture->geometry(), t.colorScheme().surfaceContainerHighest);
    }
    // The label's geometry is relative to the heading, so the badge is moved by the heading's
    // position: a label at (16, 40) in a heading at (0, 160) has its badge around (16, 200). Child
    // widgets paint after their parent, which keeps the date above the badge.
    if (m_date) {
        // The date sits on a small tinted badge.
        const QRect badge =
            m_date->geometry()
                .adjusted(-t.tokens().spacing.s, -t.tokens().spacing.xxs, t.tokens().spacing.s, t.tokens().spacing.xxs)
                .translated(m_heading->pos());
        p.setPen(Qt::NoPen);
        p.setBrush(t.colorScheme().secondaryContainer);
        p.drawRoundedRect(badge, t.tokens().radius.small, t.tokens().radius.small);
    }
}

bool NoticeCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_heading && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts only while the pointer is still over the heading, so pressing there and
        // dragging off before letting go does nothing. Returning true keeps the event from the
        // heading itself.
        if (mouse->button() == Qt::LeftButton && m_heading->rect().contains(mouse->position().toPoint())) {
            emit toggled();
            return true;
        }
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

}  // namespace veskar
