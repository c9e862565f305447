/*
 * Paints one plan as a card: a coloured header with name and price, two facts, an optional
 * description and a buy button. The constructor and retranslate() turn the plan into texts in
 * m_view, geometry() measures the blocks for a width, and resizeEvent() and paintEvent() both
 * place things by that result. Measured heights are cached by width, so whatever changes a text or
 * font has to clear m_geometries. Painting also records in m_cuts the texts it had to shorten,
 * which event() shows as tooltips. A click on the button leaves the card as buyPressed with the
 * plan's id.
 */
#include "pages/plans/PlanCard.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "pages/plans/PlansRules.h"
#include "widgets/BusyButton.h"
#include "widgets/ColorExtension.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/RichTextView.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace veskar {

namespace {

// The description block's height when there is none, the buy button's height, the height an
// HTML description takes at most, the lines a feature takes at most, and the lines a fact's
// caption or value takes at most (a long one, such as the Russian "as the plan's description
// says" in a half card, wraps instead of being cut).
constexpr int kNoDescription = 60;
constexpr int kBuyButtonHeight = 44;
constexpr int kHtmlHeight = 140;
constexpr int kFeatureLines = 3;
constexpr int kFactLines = 2;

/// The lines of a text laid out in a width, at most `maxLines`, the last cut with an ellipsis;
/// `cut` tells whether anything of the text was left out.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines, bool* cut = nullptr)
{
    QStringList lines;
    bool shortened = false;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes the whole rest of the text, not just what the layout put on
        // it, so the ellipsis appears exactly when something is left out. With maxLines 2 the
        // first line breaks naturally and the second holds everything after it, elided to the
        // width.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            const QString shown = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            shortened = shown != rest;
            lines.append(shown);
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (cut) {
        *cut = shortened;
    }
    return lines;
}

// An empty result still counts as one line, so a fact without text keeps its row's height. The
// painting in paintEvent() uses the same minimum.
qsizetype lineCount(const QString& text, const QFont& font, int width, int maxLines)
{
    return std::max<qsizetype>(1, wrappedLines(text, font, width, maxLines).size());
}

/// The buy button, filled with the card's colour: drawn here, as the application's style draws
/// buttons in the theme's colours.
class CardButton : public BusyButton {
public:
    CardButton(const QString& text, QColor colour, QWidget* parent) : BusyButton(text, parent), m_colour(colour) { }

protected:
    // The order matters: fill, then the hover veil over it, then the label, then the focus ring on
    // top. A radius of half the height gives round ends, and a disabled button keeps its colour at
    // 0.6 opacity.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? m_colour : ColorExtension::withOpacity(m_colour, 0.6));
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        if (underMouse() && isEnabled()) {
            painter.setBrush(QColor(255, 255, 255, 30));
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
        // Inside the fill, in white or black, whichever reads on the card's colour.
        FocusRing::paintOnFill(painter, *this, QRectF(rect()), radius, ColorExtension::readableOn(m_colour));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter acts as Space does.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            event->accept();
            // click() emits the same clicked signal as the mouse does, so the card's buyPressed
            // follows by one path.
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    QColor m_colour;
};

}  // namespace

// Features handed in take the place of the plan's own text, which is then not parsed. Even an
// empty list keeps the features kind, so the description box is still drawn with its title.
PlanCard::PlanCard(const Plan& plan, int index, int columns, std::optional<QList<PlanFeature>> features,
    UrlLauncher* links, QWidget* parent)
    : Themed<QWidget>(parent), m_planId(plan.id), m_color(PlansRules::cardColor(index)), m_columns(columns)
{
    setObjectName(QStringLiteral("planCard%1").arg(plan.id));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a layout ask heightForWidth(), as the card grows when its texts wrap in a narrower
    // column.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_view.name = plan.name;
    // Without a price to display, both price and period stay empty, and the header leaves its
    // whole width to the name.
    if (const std::optional<PlansRules::DisplayPrice> shown = PlansRules::displayPrice(plan.prices)) {
        m_view.price = DisplayFormat::formatCnyFromCents(shown->cents);
        m_period = shown->period;
    }
    m_trafficGb = PlansRules::trafficGb(plan.transferEnable);
    m_deviceLimit = plan.deviceLimit;
    const PlansRules::ContentView content = features
        ? PlansRules::ContentView{PlansRules::ContentKind::features, *features}
        : PlansRules::content(plan.content);
    m_view.contentBox = content.kind != PlansRules::ContentKind::none;
    m_view.features = content.features;
    if (content.kind == PlansRules::ContentKind::html) {
        m_html = new RichTextView(RichTextView::Services{links, {}}, this);
        m_html->setObjectName(QStringLiteral("planHtml"));
        // Read-only text: a click may focus it to select and copy, Tab passes it by.
        m_html->setFocusPolicy(Qt::ClickFocus);
        // The html kind can come just from PlansRules::content(), since features handed in have
        // their own kind. Reading plan.content here relies on that function giving html for a
        // present text alone.
        m_html->setHtml(PlansRules::descriptionHtml(*plan.content));
    }
    m_buy = new CardButton(QString(), m_color, this);
    // Has Qt repaint the button when the mouse enters or leaves, which the hover veil in its
    // paintEvent() depends on.
    m_buy->setAttribute(Qt::WA_Hover);
    m_buy->setObjectName(QStringLiteral("buyButton"));
    m_buy->setSpinnerName(QStringLiteral("buySpinner"));
    m_buy->setCursor(Qt::PointingHandCursor);
    connect(m_buy, &QPushButton::clicked, this, [this] { emit buyPressed(m_planId); });
    retranslate();
    applyTheme();
}

void PlanCard::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_view.period = m_period ? texts.lookupKey(PlansRules::wordKey(*m_period)) : QString();
    // A missing traffic limit reads as unlimited, while a missing device limit refers the reader
    // to the plan's description.
    m_view.traffic = m_trafficGb ? QString::number(*m_trafficGb) + QStringLiteral(" GB") : texts.unlimited();
    m_view.devices = m_deviceLimit ? QString::number(*m_deviceLimit) : texts.subjectToPackageDescription();
    m_buy->setLabel(texts.buy());
    // Every card's button reads the same: a screen reader walking them with Tab hears after it
    // which plan each one buys and at what price. (Its name is the busy button's own.)
    QString price = m_view.price;
    if (!m_view.period.isEmpty()) {
        price += QLatin1Char(' ') + m_view.period;
    }
    // A plan "A" with price "P" and period "M" is described as "A, P M"; without a price or period
    // the name stands alone.
    m_buy->setAccessibleDescription(price.isEmpty() ? m_view.name : m_view.name + QStringLiteral(", ") + price);
    // The painted lines wrap anew in the new language.
    m_geometries.clear();
}

QFont PlanCard::descriptionFont() const
{
    const Theme& t = theme();
    TextStyle style = t.textTheme().bodyMedium;
    // The size follows the number of columns, 14 with several and 13 with one, which is why
    // setColumns() has to run applyTheme().
    style.fontSize = m_columns > 1 ? 14 : 13;
    return t.font(style);
}

// Adds up each feature's wrapped lines and one small gap after it, the last included, as
// paintEvent() advances. With a line height of 20 and a gap of 4, features of one and three lines
// need 24 + 64 = 88.
int PlanCard::featuresHeight(int textWidth) const
{
    const QFont font = descriptionFont();
    const int lineHeight = QFontMetrics(font).height();
    int height = 0;
    for (const PlanFeature& feature : m_view.features) {
        height += static_cast<int>(
                      std::max<qsizetype>(1, wrappedLines(feature.feature, font, textWidth, kFeatureLines).size())) *
                lineHeight +
            theme().tokens().spacing.xs;
    }
    return height;
}

// Measures the card from top to bottom for one width and keeps the result. The key is the width
// alone, so an entry is valid while texts, fonts and tokens stay as they were; retranslate() and
// applyTheme() clear the cache for that reason.
PlanCard::Geometry PlanCard::geometry(int width) const
{
    if (const auto it = m_geometries.constFind(width); it != m_geometries.constEnd()) {
        return *it;
    }
    const Theme& t = theme();
    const ThemeTokens& k = t.tokens();
    Geometry g;
    const int nameHeight = QFontMetrics(t.font(t.textTheme().titleLarge.toBold())).height();
    g.header = nameHeight + 2 * k.spacing.m;
    const QFont labelFont = t.font(t.textTheme().labelSmall);
    const QFont valueFont = t.font(t.textTheme().bodyMedium.toBold());
    const int factWidth = this->factWidth(width);
    const AppLocalizations& texts = appLocalizations();
    // Captions and values are each counted by the longer of the two facts, so the block fits
    // either one. If one caption takes two lines of 14 and both values one line of 20, the text
    // needs 48, and the icon's size is the least the block gets.
    const qsizetype labelLines = std::max(lineCount(texts.trafficLimit(), labelFont, factWidth, kFactLines),
        lineCount(texts.deviceLimit(), labelFont, factWidth, kFactLines));
    const qsizetype valueLines = std::max(lineCount(m_view.traffic, valueFont, factWidth, kFactLines),
        lineCount(m_view.devices, valueFont, factWidth, kFactLines));
    const int factsHeight =
        int(labelLines) * QFontMetrics(labelFont).height() + int(valueLines) * QFontMetrics(valueFont).height();
    g.facts = std::max(k.sizes.iconLarge, factsHeight) + 2 * k.spacing.m;
    if (!m_view.contentBox) {
        g.content = kNoDescription;
    } else {
        // The space inside the description box: the card's margin and the box's own padding go off
        // on both sides. With spacing.l 16 and spacing.m 12, a width of 300 leaves 244.
        const int inner = width - 2 * k.spacing.l - 2 * k.spacing.m;
        const int title = QFontMetrics(t.font(t.textTheme().labelLarge.toBold())).height() + k.spacing.s;
        // An HTML description gets a fixed height whatever its length. Feature lines are measured
        // without the column of their check marks and the gap after it.
        const int body = m_html ? kHtmlHeight : featuresHeight(inner - k.sizes.iconSmall - k.spacing.s);
        g.content = title + body + 2 * k.spacing.m;
    }
    // The button starts one gap below the description area, and the card ends spacing.l below the
    // button.
    g.buttonTop = g.header + g.facts + g.content + k.spacing.m;
    g.height = g.buttonTop + kBuyButtonHeight + k.spacing.l;
    m_geometries.insert(width, g);
    return g;
}

// The text width of one fact, shared by geometry() and paintEvent() so that lines wrap alike when
// measured and when painted. With spacing.l 16, an icon of 24 and spacing.m 12, a card 332 wide
// has halves of 150 and leaves 114 for text.
int PlanCard::factWidth(int width) const
{
    const ThemeTokens& k = theme().tokens();
    const int half = (width - 2 * k.spacing.l) / 2;
    return half - k.sizes.iconLarge - k.spacing.m;
}

// Tells what the last paint had to cut, so it is empty before the first one.
QStringList PlanCard::cutTexts() const
{
    QStringList texts;
    for (const Cut& cut : m_cuts) {
        texts.append(cut.text);
    }
    return texts;
}

bool PlanCard::event(QEvent* event)
{
    // A text the card had to cut shows whole in a tooltip over its place.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Cut& cut : std::as_const(m_cuts)) {
            // The boxes were stored after mirroring, so they match the mouse position under a
            // right-to-left layout too. Passing the box to showText() lets Qt hide the tooltip
            // once the mouse leaves it.
            if (cut.box.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), plainToolTip(cut.text), this, cut.box);
                return true;
            }
        }
        QToolTip::hideText();
        // Ignored although handled: Qt then offers the tooltip request to the parent widget.
        event->ignore();
        return true;
    }
    return Themed<QWidget>::event(event);
}

int PlanCard::heightForWidth(int width) const
{
    return geometry(width).height;
}

QSize PlanCard::sizeHint() const
{
    // A card narrower than 300, such as one not laid out yet, is measured at 300, so the hint does
    // not come from texts wrapped in a sliver.
    const int width = std::max(this->width(), 300);
    return {width, heightForWidth(width)};
}

// Places the child widgets in the spaces that geometry() kept free and paintEvent() leaves
// unpainted. Both must follow the same sums, or the button and the HTML text would lie over
// painted parts.
void PlanCard::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    const ThemeTokens& k = theme().tokens();
    const Geometry g = geometry(width());
    m_buy->setGeometry(k.spacing.l, g.buttonTop, width() - 2 * k.spacing.l, kBuyButtonHeight);
    if (m_html) {
        // The same title height that geometry() adds for the description, so the HTML view starts
        // under the painted title and ends spacing.m above the box's lower edge.
        const int titleHeight =
            QFontMetrics(theme().font(theme().textTheme().labelLarge.toBold())).height() + k.spacing.s;
        m_html->setGeometry(k.spacing.l + k.spacing.m, g.header + g.facts + k.spacing.m + titleHeight,
            width() - 2 * k.spacing.l - 2 * k.spacing.m, kHtmlHeight);
    }
}

void PlanCard::setColumns(int columns)
{
    if (columns != m_columns) {
        m_columns = columns;
        applyTheme();
    }
}

void PlanCard::setBuying(bool buying)
{
    m_buying = buying;
    m_buy->setBusy(buying);
}

void PlanCard::applyTheme()
{
    const Theme& t = theme();
    m_buy->setFont(t.font(t.textTheme().labelLarge.toBold()));
    if (m_html) {
        m_html->setFont(descriptionFont());
    }
    // Cleared before updateGeometry(), as the layout then asks for the height again and must not
    // get one measured with the old fonts.
    m_geometries.clear();
    updateGeometry();
    update();
}

void PlanCard::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const ThemeTokens& k = t.tokens();
    const double radius = k.radius.medium;
    const Geometry g = geometry(width());
    // Rebuilt by each paint, so a text that fits after a resize loses its tooltip.
    m_cuts.clear();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset puts the one pixel outline on whole pixels instead of blurring it over
    // two.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, s.surfaceContainerLow);
    painter.save();
    // The header is a plain rectangle, and the clip gives it the card's round upper corners. The
    // clip is lifted before the outline is drawn, which it would otherwise cut along its middle.
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, width(), g.header), m_color);
    painter.restore();
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.drawPath(card);

    // Laid out for left to right; under a right-to-left layout every box is mirrored, so the
    // name leads on the right, the price stands on the left and each icon follows its text's
    // leading side. Each text reads in its own direction in its box.
    const auto place = [this](const QRect& r) {
        return QStyle::visualRect(layoutDirection(), rect(), r);
    };
    const auto text = [&](const QRect& box, const QString& line) {
        IsolatedText::draw(painter, place(box), Qt::AlignLeft | Qt::AlignTop, line, Qt::TextSingleLine);
    };
    // The lines of a text wrapped in a box's width, from its top; a cut text is noted for its
    // tooltip.
    const auto lines = [&](const QRect& box, const QString& whole, int maxLines) {
        const QFontMetrics metrics(painter.font());
        bool cut = false;
        const QStringList shown = wrappedLines(whole, painter.font(), box.width(), maxLines, &cut);
        // The direction is taken from the whole text, because a single wrapped line may begin with
        // a word of the other direction and would then be set differently from its neighbours.
        const Qt::LayoutDirection reading = IsolatedText::directionOf(whole);
        int y = box.top();
        for (const QString& line : shown) {
            IsolatedText::drawLine(painter, place(QRect(box.left(), y, box.width(), metrics.height())),
                Qt::AlignLeft | Qt::AlignTop, line, reading, Qt::TextSingleLine);
            y += metrics.height();
        }
        const int height = int(std::max<qsizetype>(1, shown.size())) * metrics.height();
        if (cut) {
            m_cuts.append({place(QRect(box.left(), box.top(), box.width(), height)), whole});
        }
        return height;
    };

    // Header: the name leading, the price and its period on one baseline at the end.
    const QRect header(k.spacing.l, 0, width() - 2 * k.spacing.l, g.header);
    const QFont priceFont = t.font(t.textTheme().titleLarge.toBold());
    const QFont periodFont = t.font(t.textTheme().bodySmall);
    // Without a price this stays at the header's end, and the name may run up to one gap before
    // it.
    int priceLeft = header.right();
    if (!m_view.price.isEmpty()) {
        const QFontMetrics prices(priceFont);
        const QFontMetrics periods(periodFont);
        // Fractional widths are rounded up, so the boxes are not narrower than the texts drawn in
        // them.
        const int periodWidth = int(std::ceil(QFontMetricsF(periodFont).horizontalAdvance(m_view.period)));
        const int priceWidth = int(std::ceil(QFontMetricsF(priceFont).horizontalAdvance(m_view.price)));
        // One baseline serves both texts: each box starts its own font's ascent above it, so the
        // smaller period stands level with the price. A header 52 high has its centre at 25, and
        // an ascent of 20 gives 25 + 10 − 2 = 33.
        const int baseline = header.center().y() + prices.ascent() / 2 - 2;
        // Worked out from the end backwards: with the right edge at 299, a period of 30, a gap of
        // 4 and a price of 70, the price starts at 195.
        priceLeft = header.right() - periodWidth - k.spacing.xs - priceWidth;
        painter.setFont(priceFont);
        painter.setPen(Qt::white);
        text(QRect(priceLeft, baseline - prices.ascent(), priceWidth, prices.height()), m_view.price);
        painter.setFont(periodFont);
        painter.setPen(ColorExtension::withOpacity(Qt::white, 0.8));
        text(QRect(header.right() - periodWidth, baseline - periods.ascent(), periodWidth, periods.height()),
            m_view.period);
    }
    const QFont nameFont = t.font(t.textTheme().titleMedium.toBold());
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    const QRect nameRect(header.left(), header.top(), priceLeft - header.left() - k.spacing.s, header.height());
    // The name gives way to the price: it gets the width left over and is elided to it, and the
    // full name is kept for the tooltip.
    const QString name = QFontMetrics(nameFont).elidedText(m_view.name, Qt::ElideRight, nameRect.width());
    IsolatedText::draw(painter, place(nameRect), Qt::AlignLeft | Qt::AlignVCenter, name, Qt::TextSingleLine);
    if (name != m_view.name) {
        m_cuts.append({place(nameRect), m_view.name});
    }

    // The two facts side by side.
    const int factTop = g.header + k.spacing.m;
    const int half = (width() - 2 * k.spacing.l) / 2;
    const QFont labelFont = t.font(t.textTheme().labelSmall);
    const QFont valueFont = t.font(t.textTheme().bodyMedium.toBold());
    // Draws one fact from the given left edge: the icon, the caption beside it and the value
    // below. The value starts under its own caption's real height, so a caption that wraps pushes
    // down just its own value.
    const auto fact = [&](int left, const QString& icon, const QString& label, const QString& value) {
        const int iconSize = k.sizes.iconLarge;
        painter.drawPixmap(place(QRect(left, factTop + 2, iconSize, iconSize)),
            Icons::pixmap(icon, s.primary, iconSize));
        const int textLeft = left + iconSize + k.spacing.s;
        const int textWidth = factWidth(width());
        painter.setFont(labelFont);
        painter.setPen(ColorExtension::withOpacity(s.onSurface, 0.7));
        const int labelHeight = lines(QRect(textLeft, factTop, textWidth, 0), label, kFactLines);
        painter.setFont(valueFont);
        painter.setPen(s.onSurface);
        lines(QRect(textLeft, factTop + labelHeight, textWidth, 0), value, kFactLines);
    };
    const AppLocalizations& texts = appLocalizations();
    fact(k.spacing.l, QStringLiteral("plan-traffic"), texts.trafficLimit(), m_view.traffic);
    fact(k.spacing.l + half, QStringLiteral("plan-devices"), texts.deviceLimit(), m_view.devices);

    // The description is the last painted part, so a card without one is finished here. geometry()
    // has still kept an empty area above the button.
    if (!m_view.contentBox) {
        return;
    }
    // The description box: its title, then the feature lines (an HTML description is a child).
    const QRect box(k.spacing.l, g.header + g.facts, width() - 2 * k.spacing.l, g.content);
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), k.radius.small, k.radius.small);
    const QFont titleFont = t.font(t.textTheme().labelLarge.toBold());
    painter.setFont(titleFont);
    painter.setPen(s.onSurface);
    int y = box.top() + k.spacing.m;
    const int titleHeight = QFontMetrics(titleFont).height();
    text(QRect(box.left() + k.spacing.m, y, box.width() - 2 * k.spacing.m, titleHeight), texts.planContent());
    y += titleHeight + k.spacing.s;
    const QFont font = descriptionFont();
    const QFontMetrics metrics(font);
    const int markSize = k.sizes.iconSmall;
    // Feature texts start after the mark's column, so wrapped lines align under the first one and
    // not under the mark.
    const int textLeft = box.left() + k.spacing.m + markSize + k.spacing.s;
    const int textWidth = box.right() - k.spacing.m - textLeft;
    painter.setFont(font);
    for (const PlanFeature& feature : std::as_const(m_view.features)) {
        // The mark is centred on the feature's first line: with a line height of 20 and a mark of
        // 16 it sits 2 lower than the text's top. A supported feature gets a check in the primary
        // colour, another a cross in the error colour.
        painter.drawPixmap(
            place(QRect(box.left() + k.spacing.m, y + (metrics.height() - markSize) / 2, markSize, markSize)),
            Icons::pixmap(feature.support ? QStringLiteral("check") : QStringLiteral("close"),
                feature.support ? s.primary : s.error, markSize));
        painter.setPen(s.onSurfaceVariant);
        // A wrapped line of a feature reads in the whole feature's direction.
        y += lines(QRect(textLeft, y, textWidth, 0), feature.feature, kFeatureLines);
        y += k.spacing.xs;
    }
}

}  // namespace veskar
