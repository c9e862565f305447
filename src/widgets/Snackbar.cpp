#include "widgets/Snackbar.h"

#include "widgets/ColorExtension.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/ReleaseLater.h"
#include "widgets/Theme.h"
#include "widgets/ToastTimers.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace veskar {
namespace {

constexpr int kSnackbarMargin = 16;
constexpr int kSnackbarMaxWidth = 560;
constexpr int kSnackbarMinHeight = 48;

Snackbar* snackbarChildOf(const QWidget* widget)
{
    return widget->findChild<Snackbar*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

Snackbar::Snackbar(QWidget* host, ToastTimers& timers) : Themed<QWidget>(host), m_timers(timers)
{
    setObjectName(QStringLiteral("snackbar"));
    if (host)
        host->installEventFilter(this);
    hide();
}

void Snackbar::makeContent()
{
    if (m_text)
        return;
    // Most bars of a session are never shown: the text and the action are made for a message
    // and given back when it goes.
    m_text = new PlainLabel(this);
    m_text->setObjectName(QStringLiteral("snackbarText"));
    m_text->setWordWrap(true);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("snackbarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSnackbarMargin, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);
    connect(m_action, &QPushButton::clicked, this, &Snackbar::trigger);
}

void Snackbar::dropContent()
{
    if (!m_text)
        return;
    hide();
    delete layout();
    // The action may be the sender of the press that ends the message; until they go, a next
    // message must not show them.
    releaseLater(m_text);
    releaseLater(m_action);
}

Snackbar::Snackbar(QWidget* host) : Snackbar(host, ToastTimers::qt())
{ }

Snackbar* Snackbar::showOver(QWidget* context, Options options)
{
    QWidget* top = Navigator::rootOf(context);
    if (!top)
        top = context->window();
    Snackbar* bar = nullptr;
    for (QWidget* w = context; w && !bar; w = w == top ? nullptr : w->parentWidget())
        bar = snackbarChildOf(w);
    if (!bar)
        bar = new Snackbar(top);
    bar->showMessage(std::move(options));
    return bar;
}

void Snackbar::showMessage(Options options)
{
    m_options = std::move(options);
    makeContent();
    m_text->setText(m_options.text);
    m_action->setText(m_options.actionLabel);
    m_action->setVisible(!m_options.actionLabel.isEmpty());
    layout()->setContentsMargins(kSnackbarMargin, 8, m_action->isVisible() ? 8 : kSnackbarMargin, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents, m_action->isHidden());
    applyTheme();
    place();
    show();
    raise();
    // Over a navigator the bar takes its place among the routes: above those open now, where
    // no later restacking of theirs buries it.
    if (auto* navigator = qobject_cast<Navigator*>(parentWidget())) {
        navigator->keepAbove(this);
    }
    update();
    const quint64 shown = ++m_shown;
    m_timers.start(m_options.duration, this, [this, shown] {
        if (shown == m_shown)
            dropContent();
    });
}

void Snackbar::setBottomInset(int inset)
{
    m_bottomInset = inset;
    place();
}

void Snackbar::trigger()
{
    const std::function<void()> action = m_options.action;
    ++m_shown;
    dropContent();
    if (action)
        action();
}

void Snackbar::applyTheme()
{
    if (!m_text)
        return;
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const QColor fore = m_options.error ? s.onError : s.onInverseSurface;
    const QColor action = m_options.error ? s.onError : s.inversePrimary;
    m_text->setFont(t.font(t.textTheme().bodyMedium));
    ColorExtension::setTextColour(m_text, fore);
    m_action->setFont(t.font(t.textTheme().labelLarge));
    // The action keeps the height of the kit's buttons (their height less the edge they have
    // and it has not) on top of its own padding.
    const auto& sizes = t.tokens().sizes;
    m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                           "padding: 8px 12px; min-height: %2px; max-height: %2px; }")
                                .arg(action.name())
                                .arg(sizes.buttonHeight - 2 * sizes.border));
}

void Snackbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const ColorScheme& s = theme().colorScheme();
    painter.setBrush(m_options.error ? s.error : s.inverseSurface);
    const double radius = theme().tokens().radius.extraSmall;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

bool Snackbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return Themed<QWidget>::eventFilter(watched, event);
}

void Snackbar::place()
{
    const QWidget* host = parentWidget();
    if (!host || !layout())
        return;
    const int w = std::max(0, std::min(host->width() - 2 * kSnackbarMargin, kSnackbarMaxWidth));
    const int fitted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
    const int h = std::max(kSnackbarMinHeight, fitted);
    setGeometry((host->width() - w) / 2, host->height() - m_bottomInset - kSnackbarMargin - h, w, h);
}

}  // namespace veskar
