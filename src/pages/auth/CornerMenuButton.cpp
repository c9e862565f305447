#include "pages/auth/CornerMenuButton.h"

#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>

namespace veskar {
namespace {

constexpr int kCornerMenuButtonIconSize = 20;
constexpr int kPadding = 8;
constexpr int kGap = 6;
constexpr int kDot = 10;

}  // namespace

CornerMenuButton::CornerMenuButton(const QString& icon, QWidget* parent) : Themed<QAbstractButton>(parent), m_icon(icon)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &CornerMenuButton::popup);
}

void CornerMenuButton::setLabel(const QString& text)
{
    m_label = text;
    updateGeometry();
    adjustSize();
    update();
}

void CornerMenuButton::setDot(const std::optional<QColor>& dot)
{
    m_dot = dot;
    update();
}

QSize CornerMenuButton::sizeHint() const
{
    int width = kPadding * 2 + kCornerMenuButtonIconSize;
    if (!m_label.isEmpty()) {
        const Theme& t = theme();
        width += kGap + QFontMetrics(t.font(t.textTheme().labelMedium.toBold())).horizontalAdvance(m_label);
    }
    return {width, kCornerMenuButtonIconSize + kPadding * 2};
}

void CornerMenuButton::keyPressEvent(QKeyEvent* event)
{
    // Enter and the Down arrow open the menu, as Space does.
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Down;
    if (opens && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    Themed<QAbstractButton>::keyPressEvent(event);
}

void CornerMenuButton::popup()
{
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(this);
    m_menu->setObjectName(objectName() + QStringLiteral("Menu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(*m_menu);
    // Under the button, from its starting edge towards the page. Qt lays a right-to-left menu
    // out to the right of the point it is given (unless the point is the mouse's), so that
    // menu is placed by its own width to end at the button's right edge.
    const int x = isRightToLeft() ? width() - m_menu->sizeHint().width() : 0;
    m_menu->popup(mapToGlobal(QPoint(x, height() + 4)));
}

void CornerMenuButton::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(QColor(255, 255, 255, underMouse() ? 70 : 45));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // White, as the box's own edge: the button lies on the page's coloured background.
    FocusRing::paint(p, *this, QRectF(rect()), 8, QColor(Qt::white));
    const QRect icon = QStyle::visualRect(layoutDirection(), rect(),
        QRect(kPadding, (height() - kCornerMenuButtonIconSize) / 2, kCornerMenuButtonIconSize,
            kCornerMenuButtonIconSize));
    p.drawPixmap(icon, Icons::pixmap(m_icon, Qt::white, kCornerMenuButtonIconSize));
    if (m_dot) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(*m_dot);
        p.drawEllipse(QRectF(icon.right() - kDot / 2.0, icon.bottom() - kDot / 2.0, kDot, kDot));
    }
    if (!m_label.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(t.font(t.textTheme().labelMedium.toBold()));
        const int start = kPadding + kCornerMenuButtonIconSize + kGap;
        p.drawText(QStyle::visualRect(layoutDirection(), rect(), QRect(start, 0, width() - start - kPadding, height())),
            Qt::AlignVCenter | Qt::AlignLeading, m_label);
    }
}

}  // namespace veskar
