/*
 * Shows a temporary message bar with an optional action button at the bottom of a host widget.
 * showOver() finds the host, discards an earlier bar, then creates, places and shows the new one.
 * The bar deletes itself when its time runs out or its action is pressed, so callers do not own
 * the pointer they receive.
 */
#include "pages/dashboard/SelectorSnackbar.h"

#include "widgets/Navigator.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace veskar {

SelectorSnackbar* SelectorSnackbar::showOver(QWidget* context, Options options)
{
    QWidget* host = Navigator::rootOf(context);
    if (!host) {
        host = context->window();
    }
    // One bar at a time: a new one replaces the one shown.
    for (SelectorSnackbar* old : host->findChildren<SelectorSnackbar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the old bar is also hidden to make it disappear at
        // once.
        old->deleteLater();
        old->hide();
    }
    auto* bar = new SelectorSnackbar(host, std::move(options));
    bar->place();
    bar->show();
    bar->raise();
    return bar;
}

// Both child widgets are initialised from m_options, so that member must be declared before them
// in the class.
SelectorSnackbar::SelectorSnackbar(QWidget* host, Options options)
    : Themed<QWidget>(host), m_options(std::move(options)), m_text(new QLabel(m_options.text, this)),
      m_action(new QPushButton(m_options.actionLabel, this))
{
    setObjectName(QStringLiteral("selectorSnackbar"));
    m_text->setObjectName(QStringLiteral("snackbarText"));
    m_text->setWordWrap(true);
    m_action->setObjectName(QStringLiteral("snackbarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setVisible(!m_options.actionLabel.isEmpty());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);
    connect(m_action, &QPushButton::clicked, this, &SelectorSnackbar::trigger);
    // Lets the bar follow the host's size, as it sits outside any layout of the host.
    host->installEventFilter(this);
    // The bar is the timer's context, so nothing fires if it has been deleted earlier.
    QTimer::singleShot(m_options.durationMs, this, &QObject::deleteLater);
    applyTheme();
}

QString SelectorSnackbar::text() const
{
    return m_options.text;
}

QString SelectorSnackbar::actionLabel() const
{
    return m_options.actionLabel;
}

void SelectorSnackbar::trigger()
{
    // Copied to a local so that the function stays alive even if running it leads to the bar's
    // destruction.
    const std::function<void()> action = m_options.action;
    hide();
    deleteLater();
    if (action) {
        action();
    }
}

// An error bar uses white for text and action alike; otherwise both come from the inverse colours
// of the scheme. The backgrounds are transparent because paintEvent() draws the bar.
void SelectorSnackbar::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const QColor fore = m_options.error ? QColor(Qt::white) : s.onInverseSurface;
    const QColor action = m_options.error ? QColor(Qt::white) : s.inversePrimary;
    m_text->setFont(t.font(t.textTheme().bodyMedium));
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(fore.name()));
    m_action->setFont(t.font(t.textTheme().labelLarge));
    m_action->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 8px 12px; }")
            .arg(action.name()));
}

void SelectorSnackbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const ColorScheme& s = theme().colorScheme();
    painter.setBrush(m_options.error ? s.error : s.inverseSurface);
    painter.drawRoundedRect(rect(), 4, 4);
}

bool SelectorSnackbar::eventFilter(QObject* watched, QEvent* event)
{
    // Only reacts to the resize; the event is still passed on to the base class.
    if (watched == parent() && event->type() == QEvent::Resize) {
        place();
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

// Centres the bar 16 above the host's bottom edge. In a 1000 by 700 host the width is 560 and x is
// 220; with the minimum height of 48, y is 636. In a host 400 wide the bar is 368 wide with 16 on
// either side.
void SelectorSnackbar::place()
{
    const QWidget* host = parentWidget();
    const int w = std::min(host->width() - 32, 560);
    // The size hint is the fallback when no height for this width is available.
    const int h = std::max(48, heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
    setGeometry((host->width() - w) / 2, host->height() - h - 16, w, h);
}

}  // namespace veskar
