/*
 * Shows one text near the bottom of the parent for a limited time. showError stores the text, lets
 * place measure and position the bar, and starts the timer that hides it; a call while the bar is
 * up replaces the text and restarts the countdown. Painting uses the same font and padding as the
 * measurement, so the lines wrap alike.
 */
#include "pages/home/HomeSnackBar.h"

#include <QPainter>

namespace veskar {
namespace {

constexpr int kSnackMargin = 16;
constexpr int kSnackPadding = 14;
constexpr int kSnackMaxWidth = 560;
constexpr int kSnackRadius = 8;

}  // namespace

HomeSnackBar::HomeSnackBar(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("homeSnackBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void HomeSnackBar::showError(const QString& text, std::chrono::milliseconds duration)
{
    m_text = text;
    place(m_bottomInset);
    show();
    raise();
    // A new text of the same height leaves the geometry unchanged, so the repaint has to be asked
    // for.
    update();
    m_timer.start(static_cast<int>(duration.count()));
}

void HomeSnackBar::place(int bottomInset)
{
    m_bottomInset = bottomInset;
    if (!parentWidget())
        return;
    const Theme& t = theme();
    const QSize room = parentWidget()->size();
    const int width = qMax(0, qMin(kSnackMaxWidth, room.width() - 2 * kSnackMargin));
    const QFontMetrics metrics(t.font(t.textTheme().bodyMedium));
    const QRect textRect =
        metrics.boundingRect(QRect(0, 0, qMax(1, width - 2 * kSnackPadding), 10000), Qt::TextWordWrap, m_text);
    const int height = textRect.height() + 2 * kSnackPadding;
    // In a 600 by 800 parent, with an inset of 80 and text 20 high, the bar is 560 by 48 at x 20,
    // y 656.
    setGeometry((room.width() - width) / 2, room.height() - bottomInset - kSnackMargin - height, width, height);
}

void HomeSnackBar::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& c = t.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.error);
    p.drawRoundedRect(QRectF(rect()), kSnackRadius, kSnackRadius);
    p.setPen(c.onError);
    p.setFont(t.font(t.textTheme().bodyMedium));
    p.drawText(rect().adjusted(kSnackPadding, kSnackPadding, -kSnackPadding, -kSnackPadding),
        Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

}  // namespace veskar
