/*
 * Runs the dialog shown while an order is being paid, in a QR form or a browser form, settled once
 * by whether m_qrData holds a value. open() puts it over the page, and its two buttons lead to
 * PaymentPage::thinkAgain() or to checkPaid(). checkPaid() asks the page for the order's status,
 * lets OrdersRules decide what follows, and then may show a message, close the dialog and tell the
 * page that the order is paid. The page is held by a QPointer, so a page destroyed in the meantime
 * reads as null.
 */
#include "pages/orders/PaymentWaitDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/orders/OrdersContext.h"
#include "pages/orders/OrdersRules.h"
#include "pages/orders/PaymentPage.h"
#include "pages/orders/QrCodeImage.h"
#include "widgets/ColorExtension.h"
#include "widgets/DialogOf.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The QR code's side, on its white square.
constexpr int kQrSide = 200;
// The dialog's width where the window has room.
constexpr int kDialogWidth = 360;

}  // namespace

// m_qrData is not changed after this point, so the widgets built here, the object name and the
// texts chosen in retranslate() agree for the dialog's whole life.
PaymentWaitDialog::PaymentWaitDialog(PaymentPage& page, std::optional<QString> qrData, QWidget* parent)
    : DialogSurface(parent), m_page(&page), m_qrData(std::move(qrData))
{
    setObjectName(m_qrData ? QStringLiteral("qrPaymentDialog") : QStringLiteral("paymentConfirmDialog"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* icon = new IconView(m_qrData ? QStringLiteral("qr-code") : QStringLiteral("payment"));
    icon->setColor([](const Theme& t) { return t.colorScheme().primary; });
    header->addWidget(icon);
    m_title = new PlainLabel;
    header->addWidget(m_title, 1);
    column->addLayout(header);

    if (m_qrData) {
        // Drawn at twice the shown side and given a pixel ratio of 2 below: 400 image pixels cover
        // 200 logical ones, so the code stays sharp on a high-density screen.
        const std::optional<QImage> code = qrCodeImage(*m_qrData, kQrSide * 2);
        m_qrDrawn = code.has_value();
        if (code) {
            m_qr = new QLabel;
            m_qr->setObjectName(QStringLiteral("qrCode"));
            QPixmap picture = QPixmap::fromImage(*code);
            picture.setDevicePixelRatio(2.0);
            m_qr->setPixmap(picture);
            // 216 leaves 8 on each side of the 200 wide picture. The failure box below takes the
            // same size, so the dialog has the same shape either way.
            m_qr->setFixedSize(kQrSide + 16, kQrSide + 16);
            m_qr->setAlignment(Qt::AlignCenter);
            m_qr->setStyleSheet(QStringLiteral("background: white; border: 1px solid #DDDDDD; border-radius: 8px;"));
            column->addWidget(m_qr, 0, Qt::AlignHCenter);
        } else {
            auto* failure = new QWidget;
            failure->setObjectName(QStringLiteral("qrCodeFailure"));
            failure->setFixedSize(kQrSide + 16, kQrSide + 16);
            auto* failureColumn = new QVBoxLayout(failure);
            auto* error = new IconView(QStringLiteral("error"));
            error->setColor([](const Theme& t) { return t.colorScheme().error; });
            failureColumn->addStretch();
            failureColumn->addWidget(error, 0, Qt::AlignHCenter);
            m_qrFailure = new PlainLabel;
            m_qrFailure->setAlignment(Qt::AlignCenter);
            m_qrFailure->setWordWrap(true);
            failureColumn->addWidget(m_qrFailure);
            failureColumn->addStretch();
            column->addWidget(failure, 0, Qt::AlignHCenter);
        }
    }
    m_hint = new PlainLabel;
    m_hint->setObjectName(QStringLiteral("waitHint"));
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_checkingText = new PlainLabel;
    m_checkingText->setObjectName(QStringLiteral("checkingText"));
    m_checkingText->hide();
    column->addWidget(m_checkingText);

    auto* buttons = new QHBoxLayout;
    m_thinkAgain = new QPushButton;
    m_thinkAgain->setObjectName(QStringLiteral("thinkAgainButton"));
    m_paid = new QPushButton;
    m_paid->setObjectName(QStringLiteral("iHavePaidButton"));
    buttons->addWidget(m_thinkAgain);
    buttons->addWidget(m_paid);
    column->addLayout(buttons);
    // The task that thinkAgain() returns is dropped. A QCoro task starts at once and runs on
    // without its handle, so the click does not wait for it.
    connect(m_thinkAgain, &QPushButton::clicked, this, [this] {
        if (m_page) {
            m_page->thinkAgain(this);
        }
    });
    connect(m_paid, &QPushButton::clicked, this, [this] { checkPaid(); });
    setMinimumWidth(kDialogWidth);
    // Both calls write to the labels and buttons, and applyTheme() also to the layout, so they
    // come after everything is built.
    retranslate();
    applyTheme();
}

void PaymentWaitDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_title->setText(m_qrData ? texts.scanToPay() : texts.paymentConfirmTitle());
    if (m_qrFailure) {
        m_qrFailure->setText(texts.qrCodeGenerationFailed());
    }
    m_hint->setText(m_qrData ? texts.afterScanTapIHavePaid() : texts.paymentConfirmDescription());
    m_checkingText->setText(texts.checkingPaymentStatus());
    m_thinkAgain->setText(texts.thinkAgain());
    m_paid->setText(texts.iHavePaid());
}

PaymentWaitDialog* PaymentWaitDialog::open(PaymentPage& page, std::optional<QString> qrData)
{
    return showDialog(&page, new PaymentWaitDialog(page, std::move(qrData)), DialogOptions().keepOpen());
}

// Both buttons are locked during a check, so the order cannot be given up while its status is
// being asked for. The QR form swaps its hint for the checking line; the browser form keeps the
// hint and shows the line below it.
void PaymentWaitDialog::setChecking(bool checking)
{
    m_checking = checking;
    m_thinkAgain->setEnabled(!checking);
    m_paid->setEnabled(!checking);
    m_hint->setVisible(!checking || !m_qrData);
    m_checkingText->setVisible(checking);
}

QCoro::Task<> PaymentWaitDialog::checkPaid()
{
    // A check already under way makes a second call return without asking the panel again.
    if (!m_page || m_checking) {
        co_return;
    }
    // Dialog and page are tracked apart, as either may be destroyed during the await. After it, no
    // member is touched until self has been tested.
    QPointer<PaymentWaitDialog> self(this);
    QPointer<PaymentPage> page = m_page;
    setChecking(true);
    auto checking = page->checkOrderStatus();
    const qint64 status = co_await std::move(checking);
    if (!self) {
        co_return;
    }
    setChecking(false);
    // A status of −1, meaning that none could be had, takes the same way as a real one:
    // paidCheckEffect() decides on message, closing and payment.
    const OrdersRules::PaidCheckEffect effect = OrdersRules::paidCheckEffect(status);
    if (!effect.snackbarKey.isEmpty() && page) {
        page->context().services.snack(page, appLocalizations().lookupKey(effect.snackbarKey));
    }
    // The dialog is dismissed before paid() sends the window back to its first route. The call
    // goes through the local page pointer, so it reads no member after dismiss().
    if (effect.closeDialog) {
        dismiss();
    }
    if (effect.paid && page) {
        page->paid();
    }
}

void PaymentWaitDialog::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    m_title->setFont(t.font(t.textTheme().titleMedium.toBold()));
    ColorExtension::setTextColour(m_title, s.onSurface);
    m_hint->setFont(t.font(t.textTheme().bodyMedium));
    ColorExtension::setTextColour(m_hint, s.onSurfaceVariant);
    m_checkingText->setFont(t.font(t.textTheme().bodyMedium));
    ColorExtension::setTextColour(m_checkingText, s.primary);
    if (m_qrFailure) {
        ColorExtension::setTextColour(m_qrFailure, s.error);
    }
    const ThemeTokens& k = t.tokens();
    layout()->setContentsMargins(k.spacing.xl, k.spacing.xl, k.spacing.xl, k.spacing.l);
    layout()->setSpacing(k.spacing.m);
    update();
}

}  // namespace veskar
