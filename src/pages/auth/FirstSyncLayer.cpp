/*
 * Shows a dimmed layer with a centred card that reports how the first sync is going. The
 * constructor builds the widgets once; after that setView() is the way the card changes: it stores
 * the view, switches texts and visibility, then runs applyTheme() and the placement in
 * resizeEvent() again. applyTheme() reads both the stored view and the enabled state of the retry
 * button, so setView() has to update those two first. The buttons change nothing here, they only
 * emit logoutRequested() and retryRequested().
 */
#include "pages/auth/FirstSyncLayer.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthLook.h"
#include "widgets/CardPaint.h"
#include "widgets/Icons.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr int kCardWidth = 380;
constexpr int kFirstSyncLayerBadge = 44;

// The card's shape ends 3 pixels above the widget's lower edge, so the widget is slightly taller
// than the card it paints.
class SyncCard : public Themed<QWidget> {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        CardPaint::raised(p, rect().adjusted(0, 0, 0, -3), theme());
    }
};

}  // namespace

FirstSyncLayer::FirstSyncLayer(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("firstSyncLayer"));
    // Takes every press, so nothing beneath can be used meanwhile.
    setAttribute(Qt::WA_NoMousePropagation);
    // The card is a plain child, not part of a layout of the layer: resizeEvent() sets its width
    // and position by hand. The parent set on the next line also owns it.
    m_card = new SyncCard;
    m_card->setParent(this);
    m_card->setObjectName(QStringLiteral("firstSyncCard"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    m_badge = new PlainLabel;
    m_badge->setFixedSize(kFirstSyncLayerBadge, kFirstSyncLayerBadge);
    m_badge->setAlignment(Qt::AlignCenter);
    heading->addWidget(m_badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new PlainLabel(appLocalizations().subscriptionUpdateLoadingConfig());
    m_subtitle = new PlainLabel;
    m_subtitle->setObjectName(QStringLiteral("firstSyncSubtitle"));
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    heading->addLayout(texts, 1);
    column->addLayout(heading);

    m_progress = new QWidget;
    auto* progressColumn = new QVBoxLayout(m_progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar;
    // An equal minimum and maximum of 0 puts QProgressBar in its busy state, since no percentage
    // is known here.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    progressColumn->addWidget(bar);
    auto* hint = new QHBoxLayout;
    auto* spinner = new ProgressSpinner;
    spinner->setFixedSize(16, 16);
    hint->addWidget(spinner);
    auto* hintText = new PlainLabel(appLocalizations().subscriptionUpdateSyncingHint());
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    progressColumn->addLayout(hint);
    column->addWidget(m_progress);
    m_error = new AuthErrorBox(false);
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_logout = new QPushButton(appLocalizations().logout());
    m_logout->setObjectName(QStringLiteral("firstSyncLogout"));
    m_logout->setProperty("outlined", true);
    m_retry = new QPushButton(appLocalizations().retry());
    m_retry->setObjectName(QStringLiteral("firstSyncRetry"));
    buttons->addWidget(m_logout);
    buttons->addWidget(m_retry);
    column->addLayout(buttons);
    connect(m_logout, &QPushButton::clicked, this, &FirstSyncLayer::logoutRequested);
    connect(m_retry, &QPushButton::clicked, this, &FirstSyncLayer::retryRequested);
    // Both calls reach into the labels, the error box and the buttons, so they must stay after all
    // of these are created. setView() with a default view gives the card a consistent state before
    // the first real one arrives.
    applyTheme();
    setView({});
}

// Every call sets the subtitle, progress, error and retry button anew from the given view, so
// phases may come in any order, such as failed back to fetching after a retry.
void FirstSyncLayer::setView(const FirstSyncView& view)
{
    const AppLocalizations& texts = appLocalizations();
    m_view = view;
    const bool failed = view.phase == FirstSyncPhase::failed;
    switch (view.phase) {
    case FirstSyncPhase::failed:
        m_subtitle->setText(texts.subscriptionUpdateFailedHint());
        break;
    case FirstSyncPhase::applying:
        m_subtitle->setText(texts.subscriptionUpdateApplyingConfig());
        break;
    case FirstSyncPhase::fetching:
        m_subtitle->setText(texts.subscriptionUpdateFetchingSubscription());
        break;
    }
    m_progress->setVisible(!failed);
    // The fallback text replaces only a missing message; a message that is present but empty is
    // passed on as it is. Outside the failed phase the box gets no text, which also clears an
    // earlier failure.
    m_error->setText(failed
            ? std::optional<QString>(view.errorMessage.value_or(texts.subscriptionUpdateFailedFallback()))
            : std::nullopt);
    // Set before applyTheme(), which picks the colour of the refresh icon from this enabled state.
    m_retry->setEnabled(failed);
    applyTheme();
    // A new subtitle, error or hidden progress part changes the height the card needs, so it is
    // measured and centred again. The null event is fine because the handler never looks at its
    // argument.
    resizeEvent(nullptr);
}

QString FirstSyncLayer::subtitle() const
{
    return m_subtitle->text();
}

QString FirstSyncLayer::errorText() const
{
    return m_error->text();
}

void FirstSyncLayer::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const bool failed = m_view.phase == FirstSyncPhase::failed;
    AuthLook::setTextStyle(m_title, t, t.textTheme().titleMedium.toBold(), s.onSurface);
    AuthLook::setTextStyle(m_subtitle, t, t.textTheme().bodyMedium, s.onSurfaceVariant);
    // The badge is an 88 by 88 pixel image with a device pixel ratio of 2, so the painter below
    // works in 44 by 44 logical units and the circle stays sharp on dense screens.
    QPixmap badge(QSize(kFirstSyncLayerBadge, kFirstSyncLayerBadge) * 2);
    badge.setDevicePixelRatio(2);
    badge.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is still being painted on.
        QPainter p(&badge);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(failed ? s.errorContainer : s.primaryContainer);
        p.drawEllipse(QRectF(0, 0, kFirstSyncLayerBadge, kFirstSyncLayerBadge));
        const QColor icon = failed ? s.onErrorContainer : s.onPrimaryContainer;
        // Centred in the badge: 10 + 24 + 10 = 44.
        p.drawPixmap(QRect(10, 10, 24, 24),
            Icons::pixmap(failed ? QStringLiteral("error") : QStringLiteral("cloud-download"), icon, 24));
    }
    m_badge->setPixmap(badge);
    m_logout->setIcon(QIcon(Icons::pixmap(QStringLiteral("logout"), s.primary, 18)));
    m_retry->setIcon(
        QIcon(Icons::pixmap(QStringLiteral("refresh"), m_retry->isEnabled() ? s.onPrimary : s.onSurfaceVariant, 18)));
}

void FirstSyncLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Black at 138 of 255, about 54 percent, so the window beneath stays visible but dimmed.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void FirstSyncLayer::resizeEvent(QResizeEvent*)
{
    // Leaves at least 16 pixels on each side in a narrow window: a layer 360 wide gives a card of
    // 328, while one 600 wide gives the full 380. Below 32 the result is negative, hence the clamp
    // to 0 on the next line.
    const int width = std::min(kCardWidth, this->width() - 32);
    m_card->setFixedWidth(std::max(width, 0));
    // The height must follow from the width fixed just before, because the wrapped texts need more
    // lines in a narrower card; only then can the card be centred.
    m_card->adjustSize();
    m_card->move((this->width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

}  // namespace veskar
