/*
 * Redeems a gift card from a box that folds open under its header. Clicks and keys flip
 * m_expanded, redeem() sets m_busy around the panel call, and both then call refresh(), the one
 * place that turns these two flags into what the widgets show. A successful redemption ends with
 * the redeemed() signal, so the owner can load the account again.
 */
#include "pages/account/GiftCardBox.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountPanel.h"
#include "widgets/BusyButton.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace veskar {
namespace {

// The header a press opens and closes the box from: a button, as assistive tools read it,
// showing the row laid out inside it and the focus ring while it has the focus.
class HeaderButton final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // Set by the box, which has the theme's colours that this plain button lacks. While it is
    // empty no ring is drawn.
    std::function<void(QPainter&)> paintFocus;

protected:
    // QAbstractButton leaves painting to its subclasses. Only the ring is drawn here; the icons
    // and title are child widgets and paint themselves.
    void paintEvent(QPaintEvent*) override
    {
        if (hasFocus() && paintFocus) {
            QPainter p(this);
            paintFocus(p);
        }
    }
};

}  // namespace

GiftCardBox::GiftCardBox(const AccountContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("giftCardBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new HeaderButton;
    // Sized as the row inside it, as a plain container would be.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    header->paintFocus = [this, header](QPainter& p) {
        const Theme& t = theme();
        const int ring = t.tokens().sizes.focusRing;
        p.setPen(QPen(t.colorScheme().secondary, ring));
        // A pen is centred on the line it draws, so the rectangle moves in by half the ring's
        // width to keep the outer half from being clipped. A ring of 2 moves each side by 1, and a
        // ring of 3 by 1.5, which is why the division is by 2.0.
        p.drawRect(QRectF(header->rect()).adjusted(ring / 2.0, ring / 2.0, -ring / 2.0, -ring / 2.0));
    };
    connect(header, &QAbstractButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        refresh();
    });
    m_header = header;
    m_header->setObjectName(QStringLiteral("giftCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // The header opens by keyboard too: it takes Tab focus and toggles with Space or Enter.
    m_header->setFocusPolicy(Qt::StrongFocus);
    m_header->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->addWidget(new IconView(QStringLiteral("gift")));
    m_title = new PlainLabel;
    headerRow->addWidget(m_title, 1);
    m_arrow = new IconView(QStringLiteral("arrow-down"));
    headerRow->addWidget(m_arrow);
    column->addWidget(m_header);

    m_body = new QWidget;
    auto* bodyRow = new QHBoxLayout(m_body);
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("giftCardCode"));
    m_redeem = new BusyButton;
    m_redeem->setObjectName(QStringLiteral("redeemButton"));
    m_redeem->setSpinnerName(QStringLiteral("redeemSpinner"));
    bodyRow->addWidget(m_code, 1);
    bodyRow->addWidget(m_redeem);
    column->addWidget(m_body);
    connect(m_redeem, &QPushButton::clicked, this, [this] { redeem(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { redeem(); });
    // retranslate() reaches every member widget, directly or through refresh(), so all of them
    // must exist by now.
    retranslate();
    refresh();
}

bool GiftCardBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_expanded = !m_expanded;
                refresh();
                // Eating the key press keeps the button from acting on it as well; otherwise Space
                // would toggle here and again through clicked, leaving the box as it was.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The ring depends on hasFocus(), so the header is repainted whenever the focus comes
            // or goes.
            m_header->update();
            break;
        default:
            break;
        }
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

// Started by the button and by Enter in the field. The field is not disabled during a request, so
// the m_busy test is what stops Enter from sending the code twice.
QCoro::Task<void> GiftCardBox::redeem()
{
    if (m_busy) {
        co_return;
    }
    QPointer<GiftCardBox> self(this);
    // Spaces around a pasted code are dropped, and a code of spaces alone counts as empty: it gets
    // the snack and no request.
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        m_context.services.snack(this, appLocalizations().pleaseInputGiftCardCode());
        co_return;
    }
    // Set before the first wait, so a second call already finds it.
    m_busy = true;
    refresh();
    try {
        auto redeeming = m_context.panel.redeemGiftCard(code);
        co_await std::move(redeeming);
        if (!self) {
            co_return;
        }
        m_context.services.snack(this, appLocalizations().redeemGiftCardSuccess());
        m_code->clear();
        m_busy = false;
        refresh();
        // Emitted last, when the field is cleared and the button released, so a slot finds the box
        // idle and nothing here touches it afterwards.
        emit redeemed();
    } catch (...) {
        if (!self) {
            co_return;
        }
        // The code stays in the field on failure, so it can be corrected or sent again.
        m_context.services.snack(this, FailureText::of(std::current_exception(), FailureText::unknownError()));
        m_busy = false;
        refresh();
    }
}

// Derives the whole look from m_expanded and m_busy and changes neither, so it may be called at
// any time and as often as needed. Call it after every change of either flag.
void GiftCardBox::refresh()
{
    m_body->setVisible(m_expanded);
    m_arrow->setName(m_expanded ? QStringLiteral("arrow-up") : QStringLiteral("arrow-down"));
    m_redeem->setLabel(appLocalizations().redeem());
    m_redeem->setBusy(m_busy);
}

void GiftCardBox::retranslate()
{
    const AppLocalizations& t = appLocalizations();
    m_title->setText(t.redeemGiftCard());
    m_header->setAccessibleName(t.redeemGiftCard());
    m_code->setPlaceholderText(t.pleaseInputGiftCardCode());
    refresh();
}

}  // namespace veskar
