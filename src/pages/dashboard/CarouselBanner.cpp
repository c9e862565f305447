/*
 * Shows the remote banners one at a time, sliding from one to the next. setItems() filters the
 * list, settles the index and starts the timers; the turn timer then calls next(), which moves the
 * index and runs the slide animation, whose value changes trigger repaints. Painting reads m_from
 * and m_index to place the old and new banner, and takes sizes and pictures from the shared image
 * cache, which repaints the widget when an image arrives or fails. Clicks go through a time gate
 * and a web-address check before a link is opened.
 */
#include "pages/dashboard/CarouselBanner.h"

#include "pages/dashboard/BannerImageCache.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"
#include "widgets/ScreenServices.h"
#include "widgets/ValueAnimation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace veskar {

namespace {

/// The image's rectangle in the box for a fit; the box clips what overflows.
QRectF carouselBannerPlace(QSizeF image, const QRectF& box, BannerFit fit)
{
    // The image must have a width and height above zero, as both are divisors. For a 400x100 image
    // in a 320x100 box, sx is 0.8 and sy is 1: cover takes 1 and lets 40 pixels hang over each
    // side, while contain takes 0.8 and leaves 10 pixels free above and below.
    const double sx = box.width() / image.width();
    const double sy = box.height() / image.height();
    double scale = 1;
    switch (fit) {
    case BannerFit::cover:
        scale = std::max(sx, sy);
        break;
    case BannerFit::fitWidth:
        scale = sx;
        break;
    case BannerFit::fitHeight:
        scale = sy;
        break;
    case BannerFit::contain:
        scale = std::min(sx, sy);
        break;
    }
    const QSizeF size = image * scale;
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
        size.height());
}

}  // namespace

CarouselBanner::CarouselBanner(const DashboardContext& context, QList<Carousel> items, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_slide(new ValueAnimation(1000, Easing::standard, this))
{
    setObjectName(QStringLiteral("carouselBanner"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(m_slide, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Once a banner has slid away only the one on screen is painted until the next turn.
    connect(m_slide, &ValueAnimation::finished, this, [this] {
        // The bounds check covers a list that was emptied while the slide ran, where the index is
        // 0 but no item exists.
        if (m_context.images && m_index < m_items.size()) {
            m_context.images->keepPictureOf(QUrl(m_items[m_index].image));
        }
    });
    m_turn.setInterval(5000);
    connect(&m_turn, &QTimer::timeout, this, &CarouselBanner::next);
    m_preloadRest.setSingleShot(true);
    m_preloadRest.setInterval(300);
    // Starts at 1 because setItems() requests the first image at once; the rest wait 300 ms so
    // they don't compete with it.
    connect(&m_preloadRest, &QTimer::timeout, this, [this] {
        for (int i = 1; i < m_items.size(); ++i) {
            preload(i);
        }
    });
    if (context.images) {
        connect(context.images, &BannerImageCache::loaded, this, qOverload<>(&QWidget::update));
        connect(context.images, &BannerImageCache::failed, this, [this](const QUrl& url, const QString& reason) {
            update();
            m_context.actions.log(
                QStringLiteral("banner image failed: ") + url.toString() + QStringLiteral(": ") + reason);
        });
    }
    setItems(std::move(items));
}

void CarouselBanner::setItems(QList<Carousel> items)
{
    m_items = BannerRules::validItems(items);
    // Keeps the shown position where possible: index 4 with a new list of 3 becomes 2, and an
    // empty list gives 0 rather than -1.
    m_index = std::min(m_index, std::max<int>(0, static_cast<int>(m_items.size()) - 1));
    // Equal indexes make paintEvent() draw one still banner, even if a slide is running.
    m_from = m_index;
    setVisible(!m_items.isEmpty());
    updateGeometry();
    if (m_items.size() > 1) {
        m_turn.start();
    } else {
        m_turn.stop();
    }
    preload(0);
    m_preloadRest.start();
    update();
}

QSize CarouselBanner::sizeHint() const
{
    // The hint is 2 pixels taller than the box that paintEvent() fills.
    return m_items.isEmpty() ? QSize(0, 0) : QSize(320, static_cast<int>(BannerRules::boxHeight) + 2);
}

void CarouselBanner::preload(int index)
{
    if (m_context.images && index >= 0 && index < m_items.size()) {
        m_context.images->request(QUrl(m_items[index].image));
    }
}

void CarouselBanner::next()
{
    if (m_items.size() < 2) {
        return;
    }
    // The old index must be kept before m_index moves, since the slide draws both. Resetting the
    // progress to 0 makes a turn during a running slide start from the beginning.
    m_from = m_index;
    m_index = BannerRules::nextIndex(m_index, static_cast<int>(m_items.size()));
    m_slide->setProgress(0);
    m_slide->forward();
    // Requests the banner after the new one, a whole turn before it is needed.
    preload(BannerRules::nextIndex(m_index, static_cast<int>(m_items.size())));
    update();
}

bool CarouselBanner::openCurrent()
{
    if (m_items.isEmpty()) {
        return false;
    }
    const QString link = m_items[m_index].link;
    const qint64 now = m_context.services.clock().nowMs();
    // The gate comes before the address check, so clicks on a link that can't be opened are held
    // back too and don't fill the log.
    if (!m_gate.tryOpen(now)) {
        return false;
    }
    const QUrl url(link);
    // Only web links: a file or a custom protocol handler could start a local program.
    if (!BannerRules::isWebAddress(url) || !m_context.services.openLink(url)) {
        m_context.actions.log(QStringLiteral("无法打开链接: ") + link);
        return false;
    }
    return true;
}

BannerFit CarouselBanner::fitOf(int index) const
{
    // No cache, an index out of range and an image of unknown size all end in cover.
    const std::optional<QSize> image = m_context.images && index >= 0 && index < m_items.size()
        ? m_context.images->imageSize(QUrl(m_items[index].image))
        : std::nullopt;
    return image ? BannerRules::fitFor(*image, size()) : BannerFit::cover;
}

void CarouselBanner::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the banner and released outside doesn't open the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openCurrent();
    }
    QWidget::mouseReleaseEvent(event);
}

void CarouselBanner::enterEvent(QEnterEvent* event)
{
    m_turn.stop();
    QWidget::enterEvent(event);
}

void CarouselBanner::leaveEvent(QEvent* event)
{
    if (m_items.size() > 1) {
        // Starting the timer again counts a full 5 seconds from the moment the pointer leaves.
        m_turn.start();
    }
    QWidget::leaveEvent(event);
}

void CarouselBanner::paintBanner(QPainter& p, const QRectF& box, int index) const
{
    const ColorScheme& s = theme().colorScheme();
    const QUrl url(m_items[index].image);
    if (const std::optional<QSize> image = m_context.images ? m_context.images->imageSize(url) : std::nullopt) {
        // The picture is asked for in device pixels, so it is decoded as sharp as it is drawn.
        const QRectF place = carouselBannerPlace(*image, box, fitOf(index));
        const double ratio = devicePixelRatioF();
        // Rounding up keeps the request from falling short of the drawn area: at a ratio of 1.5, a
        // 321x100 place asks for 482x150.
        const QImage picture =
            m_context.images->picture(url, QSize(qCeil(place.width() * ratio), qCeil(place.height() * ratio)));
        // A size can be known while the picture is still null; the placeholder below is drawn
        // then.
        if (!picture.isNull()) {
            p.drawImage(place, picture);
            return;
        }
    }
    const bool loading = m_context.images && m_context.images->isLoading(url);
    p.fillRect(box, loading ? s.surface : s.surfaceVariant);
    const int size = 24;
    const QPixmap icon = loading
        ? Icons::pixmap(QStringLiteral("broken-image"), ColorExtension::toLighter(s.primary), size)
        : Icons::pixmap(QStringLiteral("error"), s.error, size);
    p.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0), icon);
}

void CarouselBanner::paintEvent(QPaintEvent*)
{
    if (m_items.isEmpty()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), BannerRules::boxHeight);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.setClipPath(clip);
    // A resting animation counts as finished. At 0.25 in a box 320 wide, the old banner is drawn
    // at -80 and the new one at 240, so they stay edge to edge.
    const double slide = m_slide->isRunning() ? m_slide->value() : 1;
    if (slide < 1 && m_from != m_index) {
        paintBanner(p, box.translated(-box.width() * slide, 0), m_from);
        paintBanner(p, box.translated(box.width() * (1 - slide), 0), m_index);
    } else {
        paintBanner(p, box, m_index);
    }
    // The dots on a half-transparent plate, 8 above the lower edge.
    const ColorScheme& s = theme().colorScheme();
    const int count = static_cast<int>(m_items.size());
    const double dot = 8;
    const double gap = 6;
    // The 16 is 8 of padding at each end: three dots need 24 + 12 + 16 = 52.
    const double plateWidth = count * dot + (count - 1) * gap + 16;
    const QRectF plate(box.center().x() - plateWidth / 2, box.bottom() - 8 - dot - 8, plateWidth, dot + 8);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorExtension::withOpacity(s.surface, 0.5));
    p.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
    for (int i = 0; i < count; ++i) {
        p.setBrush(i == m_index ? s.primary : ColorExtension::withOpacity(s.onSurface, 0.3));
        p.drawEllipse(QRectF(plate.left() + 8 + i * (dot + gap), plate.top() + 4, dot, dot));
    }
}

}  // namespace veskar
