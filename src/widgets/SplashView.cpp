/*
 * Paints the start-up screen: a background, a square with the image or a placeholder that an
 * animation scales back and forth, and a shade towards the bottom, over which the status panel
 * lies as a child widget. A status goes straight to the panel, and status() reads it back from
 * there. placePanel() runs after a new status, theme, size or layout request; imageRect() reads
 * the panel's geometry, so the panel has to be placed before the picture is measured. Error
 * details open in a dialog that a second request raises again.
 */
#include "widgets/SplashView.h"

#include "widgets/ColorExtension.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/Icons.h"
#include "widgets/Interpolate.h"
#include "widgets/SplashStatusPanel.h"
#include "widgets/ValueAnimation.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar {

SplashView::SplashView(const AppLocalizations& texts, QWidget* parent, const QString& imagePath)
    : Themed<QWidget>(parent), m_texts(texts), m_image(new QSvgRenderer(imagePath, this)),
      m_pulse(new ValueAnimation(0, Easing::easeInOutCubic, this)), m_panel(new SplashStatusPanel(texts, this))
{
    setObjectName(QStringLiteral("splashView"));
    connect(m_pulse, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_panel, &SplashStatusPanel::retryRequested, this, &SplashView::retryRequested);
    connect(m_panel, &SplashStatusPanel::errorDetailsRequested, this, &SplashView::showErrorDetails);
    // Gives the pulse its duration, 0 until now, before it starts running.
    applyTheme();
    m_pulse->repeatBackAndForth();
}

SplashView::~SplashView() = default;

void SplashView::applyTheme()
{
    // The pulse keeps its place; only its speed follows the theme.
    m_pulse->setDuration(theme().tokens().splash.pulseMs);
    placePanel();
}

void SplashView::setStatus(const SplashStatus& status)
{
    m_panel->setStatus(status);
    // Places the panel at once, without waiting for the layout request that the panel's change of
    // size brings.
    placePanel();
}

const SplashStatus& SplashView::status() const
{
    return m_panel->status();
}

double SplashView::pulseScale() const
{
    const auto& splash = theme().tokens().splash;
    return interpolate(splash.pulseFrom, splash.pulseTo, m_pulse->value());
}

bool SplashView::hasImage() const
{
    return m_image->isValid();
}

// Tries the wanted square first and falls back to a smaller or higher one when its largest pulse,
// plus the clearance, would pass the panel's top edge.
QRectF SplashView::imageRect() const
{
    const auto& splash = theme().tokens().splash;
    const int clearance = theme().tokens().spacing.l;
    const double side = width() * splash.imageFraction;
    // Alignment y in -1..1 places the square within the free height.
    const double top = (height() - side) / 2 * (1 + splash.imageAlignY);
    // In a low window that square would run under the status panel and its lines: the artwork
    // then shrinks to the room above the panel (its pulse included) and is centred in it.
    const double room = m_panel->geometry().top();
    // A pulse that stays below 1 counts as 1, since the square itself must fit too. The scaling is
    // about the centre, so the lowest point is half of side plus grown below the top.
    const double grown = side * std::max(1.0, splash.pulseTo);
    if (top + (side + grown) / 2 + clearance <= room)
        return QRectF((width() - side) / 2, top, side, side);
    // With room 200, clearance 20 and a pulse up to 1.1, the square gets a side of about 145 and
    // at its largest spans 20 to 180. Too little room gives 0 rather than a negative side.
    const double fitted = std::max(0.0, (room - 2 * clearance) / std::max(1.0, splash.pulseTo));
    const double shrunk = std::min(side, fitted);
    return QRectF((width() - shrunk) / 2, (room - shrunk) / 2, shrunk, shrunk);
}

// The panel is anchored at the bottom, so more lines or buttons make it grow upwards. Its height
// must be asked for the width it is about to get, because text and buttons wrap.
void SplashView::placePanel()
{
    const auto& splash = theme().tokens().splash;
    const int w = std::max(0, width() - 2 * splash.panelSide);
    const int h = m_panel->heightForWidth(w);
    m_panel->setGeometry(splash.panelSide, height() - splash.panelBottom - h, w, h);
}

void SplashView::resizeEvent(QResizeEvent*)
{
    placePanel();
}

// This widget has no layout of its own to act on the request, so it places the panel itself.
bool SplashView::event(QEvent* event)
{
    // The panel asks for room when its content changes.
    if (event->type() == QEvent::LayoutRequest)
        placePanel();
    return Themed<QWidget>::event(event);
}

QDialog* SplashView::showErrorDetails()
{
    const QString error = status().trimmedError();
    if (error.isEmpty())
        return nullptr;
    // The guarded pointer turns null once the dialog has deleted itself, so a later call builds a
    // new one.
    if (m_details) {
        m_details->raise();
        return m_details;
    }
    const Theme& t = theme();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("errorDetailsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(m_texts.errorDetails());
    const QSize limits = SplashStatus::errorDialogLimits(window()->size(), t.tokens().splash);
    dialog->setMaximumSize(limits);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QPlainTextEdit(error);
    text->setObjectName(QStringLiteral("errorDetailsText"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(t.font(t.textTheme().bodySmall));
    CommonScrollBar::attach(text);
    QTextCursor all(text->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    // Proportional height is given in percent: a factor of 1.4 becomes 140.
    spacing.setLineHeight(t.tokens().splash.dialogLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(spacing);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox;
    // The reject role sends a click through rejected() to the dialog's reject(), which ends it
    // and, with the attribute above, deletes it.
    auto* close = buttons->addButton(m_texts.close(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(limits);
    // Modal over the window without an event loop of its own.
    dialog->open();
    m_details = dialog;
    return dialog;
}

void SplashView::paintEvent(QPaintEvent*)
{
    const auto& splash = theme().tokens().splash;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), splash.background);
    const QRectF square = imageRect();
    p.save();
    // Moving the origin to the square's centre and back makes the pulse grow evenly on all sides
    // instead of away from the window's corner.
    p.translate(square.center());
    p.scale(pulseScale(), pulseScale());
    p.translate(-square.center());
    if (m_image->isValid()) {
        // Keeps the image's proportions: one of 200 by 100 in a square of 150 is drawn 150 by 75,
        // centred.
        const QSizeF fitted = QSizeF(m_image->defaultSize()).scaled(square.size(), Qt::KeepAspectRatio);
        m_image->render(&p, QRectF(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
    } else {
        p.fillRect(square, splash.placeholderFill);
        const int icon = theme().tokens().sizes.placeholderIcon;
        const QRectF where(square.center() - QPointF(icon / 2.0, icon / 2.0), QSizeF(icon, icon));
        p.drawPixmap(where.toRect(), Icons::pixmap(QStringLiteral("broken-image"), splash.placeholderIcon, icon));
    }
    // Ends the scaling, so the shade drawn next over the artwork stays still.
    p.restore();
    // The shade behind the status panel.
    const double shadeHeight = height() * splash.shadeFraction;
    QLinearGradient shade(0, height() - shadeHeight, 0, height());
    // The top stop is the background colour at zero opacity, so the shade begins without a visible
    // edge.
    shade.setColorAt(0, ColorExtension::withOpacity(splash.background, 0));
    shade.setColorAt(0.5, ColorExtension::withOpacity(splash.background, splash.shadeMiddle));
    shade.setColorAt(1, ColorExtension::withOpacity(splash.background, splash.shadeBottom));
    p.fillRect(QRectF(0, height() - shadeHeight, width(), shadeHeight), shade);
}

}  // namespace veskar
