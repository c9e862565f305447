/*
 * Builds a question with two answers from a probe prompt and delivers the answer as an optional
 * bool. The constructor fills in the content and connects each button to finish(), whose value
 * ends up in the task that show() returns. The label colours are applied once during construction,
 * whereas the box and the badge read the theme whenever they paint.
 */
#include "pages/auth/GatewayProbeConfirmDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/AuthLook.h"
#include "widgets/Icons.h"
#include "widgets/KeyValueRow.h"
#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr int kContentWidth = 360;

// The rounded box behind the two rows.
class RowsBox : public Themed<QWidget> {
public:
    RowsBox() { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colorScheme().surfaceContainerHigh);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The Wi-Fi-off badge beside the title.
class IssueBadge : public Themed<QWidget> {
public:
    // The fixed size fits the drawing below: the icon of 20 pixels starts at 8, which leaves 8 on
    // the far side.
    IssueBadge() { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorScheme& s = theme().colorScheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.errorContainer);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        p.drawPixmap(QRect(8, 8, 20, 20), Icons::pixmap(QStringLiteral("wifi-off"), s.onErrorContainer, 20));
    }
};

}  // namespace

// Everything taken from the prompt is read here and nothing keeps a reference to it, so the prompt
// need not outlive the constructor.
GatewayProbeConfirmDialog::GatewayProbeConfirmDialog(const GatewayProbePrompt& prompt, QWidget* parent)
    : DialogOf(QString(), nullptr, parent)
{
    setObjectName(QStringLiteral("gatewayProbeConfirmDialog"));
    const AppLocalizations& texts = appLocalizations();
    const Theme& t = theme();
    // Created without a parent and filled first; setContent() then hands the finished widget to
    // the dialog.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new IssueBadge);
    auto* title = new PlainLabel(texts.networkIssue());
    title->setObjectName(QStringLiteral("probeTitle"));
    AuthLook::setTextStyle(title, t, t.textTheme().titleLarge, t.colorScheme().onSurface);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    auto* question = new PlainLabel(texts.gatewayProbeConfirmPrompt());
    question->setWordWrap(true);
    column->addWidget(question);

    auto* box = new RowsBox;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(8);
    // Only the tunnel context reads as connected; any other value is shown as direct.
    const QString mode = prompt.networkContext == GatewayNetworkContext::tunnel ? texts.gatewayContextConnected()
                                                                                : texts.gatewayContextDirect();
    KeyValueRow::Config modeRow;
    modeRow.label = texts.mode();
    modeRow.value = mode;
    m_mode = new KeyValueRow(modeRow);
    m_mode->setObjectName(QStringLiteral("modeRow"));
    KeyValueRow::Config reason;
    reason.label = texts.reason();
    reason.value = prompt.reason;
    // The reason comes from the prompt as it is, with no limit on its length here, so the row gets
    // a maximum of three lines.
    reason.valueMaxLines = 3;
    m_reason = new KeyValueRow(reason);
    m_reason->setObjectName(QStringLiteral("reasonRow"));
    rows->addWidget(m_mode);
    rows->addWidget(m_reason);
    column->addWidget(box);

    auto* tip = new PlainLabel(texts.gatewayProbeTip());
    tip->setWordWrap(true);
    AuthLook::setTextStyle(tip, t, t.textTheme().bodySmall, t.colorScheme().onSurfaceVariant);
    column->addWidget(tip);
    setContent(content);
    setContentWidth(kContentWidth);

    m_notNow = addButton(texts.notNow(), QStringLiteral("notNowButton"));
    AuthLook::styleTextButton(m_notNow, t);
    m_start = addButton(texts.startProbe(), QStringLiteral("startProbeButton"));
    // Declining finishes with a false that is present, which a caller can tell from the empty
    // optional of a dismissal. Test has_value() before the value: treating both alike loses that
    // difference.
    connect(m_notNow, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_start, &QPushButton::clicked, this, [this] { finish(true); });
}

// This is a plain function that passes on the task of openDialog(), not a coroutine itself. The
// dialog is therefore fully built, and the prompt fully read, before show() returns, so a
// temporary prompt is fine even if the task is awaited later.
QCoro::Task<std::optional<bool>> GatewayProbeConfirmDialog::show(QWidget& context, const GatewayProbePrompt& prompt)
{
    return openDialog(&context, new GatewayProbeConfirmDialog(prompt));
}

}  // namespace veskar
