/*
 * Lays out and paints the start-up status as blocks of text and keeps a row of buttons at the
 * bottom edge. blocks() works out rectangles, cut text, fonts and colours for a width; painting,
 * the height for a width and the geometry queries read it, so they agree. A new status goes
 * through setStatus(), which restarts the entrance of the newest line when its text differs and
 * then shows, places and measures again. The entrance shifts and fades only the painting of the
 * last block, so it has no effect on the layout.
 */
#include "widgets/SplashStatusPanel.h"

#include "widgets/ColorExtension.h"
#include "widgets/ElidedText.h"
#include "widgets/FlowLayout.h"
#include "widgets/IsolatedText.h"
#include "widgets/ValueAnimation.h"

#include <QPainter>
#include <QPushButton>

namespace veskar {

SplashStatusPanel::SplashStatusPanel(const AppLocalizations& texts, QWidget* parent)
    : Themed<QWidget>(parent), m_texts(texts), m_lineEntrance(new ValueAnimation(0, Easing::easeOutCubic, this)),
      m_buttons(new QWidget(this)), m_buttonsLayout(new FlowLayout(m_buttons)), m_retry(new QPushButton(texts.retry())),
      m_details(new QPushButton(texts.errorDetails()))
{
    setObjectName(QStringLiteral("splashStatusPanel"));
    m_buttons->setObjectName(QStringLiteral("splashButtons"));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_details->setObjectName(QStringLiteral("errorDetailsButton"));
    m_details->setProperty("outlined", true);
    m_buttonsLayout->setAlignment(Qt::AlignHCenter);
    m_buttonsLayout->addWidget(m_retry);
    m_buttonsLayout->addWidget(m_details);
    // Starts at the end of the entrance, since at 0 the newest line would be painted fully
    // transparent.
    m_lineEntrance->setProgress(1);
    connect(m_lineEntrance, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_retry, &QPushButton::clicked, this, &SplashStatusPanel::retryRequested);
    connect(m_details, &QPushButton::clicked, this, &SplashStatusPanel::errorDetailsRequested);
    // Black lies behind the panel whatever the theme, so its buttons take the dark form.
    ThemeHost::derive(this, [](const Theme& outer) { return outer.withBrightness(Brightness::dark); });
    // The default status takes the same path as later ones, so the buttons' first visibility
    // follows the same rules.
    setStatus({});
}

// The gaps between the buttons decide how the row wraps and how high it is, so the row is placed
// again after they change.
void SplashStatusPanel::applyTheme()
{
    const auto& splash = theme().tokens().splash;
    m_buttonsLayout->setSpacings(splash.buttonSpacing, splash.buttonSpacing);
    m_lineEntrance->setDuration(splash.lineEnterMs);
    placeButtons();
}

void SplashStatusPanel::setStatus(const SplashStatus& status)
{
    m_status = status;
    const QStringList lines = status.displayLines();
    const QString last = lines.isEmpty() ? QString() : lines.last();
    // The newest line enters again whenever its text changes.
    if (last != m_lastLine) {
        m_lastLine = last;
        // Starts from the transparent end. Lines A, B followed by A, B, C play the entrance for C;
        // a status that keeps C last and only adds a failure does not. A hidden panel skips to the
        // end.
        m_lineEntrance->setProgress(0);
        if (isVisible())
            m_lineEntrance->forward();
        else
            m_lineEntrance->setProgress(1);
    }
    m_retry->setVisible(status.showsRetry());
    m_details->setVisible(status.showsErrorDetails());
    m_buttons->setVisible(status.showsButtons());
    placeButtons();
    // Makes Qt ask for the size again; SplashView answers the resulting layout request by placing
    // the panel anew.
    updateGeometry();
    update();
}

QFont SplashStatusPanel::font(int size, int weight) const
{
    QFont f = theme().font();
    f.setPixelSize(size);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QList<SplashStatusPanel::Block> SplashStatusPanel::blocks(int width) const
{
    const auto& splash = theme().tokens().splash;
    QList<Block> r;
    const QFont titleFont = font(splash.titleSize, splash.titleWeight);
    const QString title = m_status.title(m_texts);
    const auto titleLines = ElidedText::fit(title, titleFont, width, 1).lines();
    r.append(
        {QRectF(0, 0, width, ElidedText::height(1, titleFont)), titleLines, titleFont, m_status.titleColor(splash)});
    double y = r.last().rect.bottom() + splash.titleGap;
    const QStringList lines = m_status.displayLines();
    for (int i = 0; i < lines.size(); ++i) {
        const SplashStatus::LineStyle style = m_status.lineStyle(i, splash);
        const QFont f = font(style.fontSize, style.weight);
        const QStringList shown = ElidedText::fit(lines[i], f, width, splash.lineMaxLines).lines();
        // A line with no text to show still takes the height of one row.
        const double height = ElidedText::height(static_cast<int>(std::max<qsizetype>(1, shown.size())), f);
        y += splash.lineGap;
        r.append({QRectF(0, y, width, height), shown, f, ColorExtension::withOpacity(splash.text, style.opacity)});
        y += height + splash.lineGap;
    }
    return r;
}

QRectF SplashStatusPanel::titleRect() const
{
    return blocks(width()).first().rect;
}

QList<QRectF> SplashStatusPanel::lineRects() const
{
    QList<QRectF> r;
    const auto all = blocks(width());
    // Starts at 1 because block 0 is the title.
    for (qsizetype i = 1; i < all.size(); ++i)
        r.append(all[i].rect);
    return r;
}

QStringList SplashStatusPanel::shownLines() const
{
    QStringList r;
    const auto all = blocks(width());
    for (qsizetype i = 1; i < all.size(); ++i)
        r.append(all[i].lines.join(QLatin1Char('\n')));
    return r;
}

int SplashStatusPanel::heightForWidth(int width) const
{
    const auto& splash = theme().tokens().splash;
    const auto all = blocks(width);
    // blocks() ends at the last line's rectangle, so the gap below that line is added here; a
    // title alone gets none.
    double height = all.last().rect.bottom() + (all.size() > 1 ? splash.lineGap : 0);
    if (m_status.showsButtons())
        height += splash.buttonsGap + m_buttonsLayout->heightForWidth(width);
    return static_cast<int>(std::ceil(height));
}

QSize SplashStatusPanel::sizeHint() const
{
    // Only the buttons ask for a width; the text is cut to whatever width it gets. The minimum of
    // 1 keeps the height calculation off a zero width.
    const int width = std::max(m_buttonsLayout->sizeHint().width(), 1);
    return {width, heightForWidth(width)};
}

void SplashStatusPanel::placeButtons()
{
    if (!m_status.showsButtons())
        return;
    // The row is measured for the current width, as it may wrap, and set against the bottom edge.
    const int height = m_buttonsLayout->heightForWidth(width());
    m_buttons->setGeometry(0, this->height() - height, width(), height);
}

void SplashStatusPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void SplashStatusPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto all = blocks(width());
    const auto& splash = theme().tokens().splash;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Block& block = all[i];
        QRectF where = block.rect;
        p.save();
        // The test for i > 0 keeps a title that stands alone out of the entrance. With a rise of
        // 12 and a value of 0.25, the line is drawn 9 pixels below its place at a quarter of its
        // opacity.
        if (i == all.size() - 1 && i > 0) {
            // The newest line rises into its place while it fades in.
            const double v = m_lineEntrance->value();
            where.translate(0, splash.lineEnterRise * (1 - v));
            p.setOpacity(v);
        }
        p.setFont(block.font);
        p.setPen(block.color);
        const double lineHeight = ElidedText::height(1, block.font);
        double y = where.top();
        // One direction is found for the whole block, so a wrapped row is not judged by its own
        // words alone.
        const Qt::LayoutDirection reading = IsolatedText::directionOf(block.lines.join(QLatin1Char(' ')));
        for (const QString& line : block.lines) {
            IsolatedText::drawLine(p, QRectF(where.left(), y, where.width(), lineHeight), Qt::AlignCenter, line,
                reading, Qt::TextSingleLine | Qt::TextDontClip);
            y += lineHeight;
        }
        p.restore();
    }
}

}  // namespace veskar
