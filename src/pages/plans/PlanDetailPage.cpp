/*
 * Lets the user pick a period of one plan, try a coupon on it and place the order. The price
 * options, the chosen index, the applied coupon and two busy flags are the page's state; a handler
 * changes them and then calls rebuildTiles() for the period grid and refresh() for the rest. The
 * coupon check and the order are coroutines that may outlast the page, so each tests a QPointer to
 * it before touching a member again. If the page opens before the subscription is known, the
 * options are worked out a second time when it arrives. A created order is handed on to the
 * payment page.
 */
#include "pages/plans/PlanDetailPage.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersContext.h"
#include "pages/plans/PendingOrderDialog.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"
#include "pages/shared/AmountRows.h"
#include "panel/SubscribeInfoNotifier.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/ElidedText.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"
#include "widgets/SelectableTile.h"
#include "widgets/SelectableTileGroup.h"
#include "widgets/SubPage.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace veskar {

namespace {

// The width, in average characters, a wrapping text asks for before a layout gives it more or
// less; what it needs at least is one character.
constexpr int kWrappingHintCharacters = 40;

/// A text from outside that wraps at word boundaries and, where one word is wider than the room,
/// anywhere inside it: a name of one unbroken word never widens the page past its window.
class WrappingText : public QWidget {
public:
    explicit WrappingText(QString text) : m_text(std::move(text))
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    const QString& text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    // Breaks the text at the width and counts the lines. The width is raised to at least 1, an
    // empty text still takes one line, and the fractional height is rounded up so that the last
    // line is not cut.
    int heightForWidth(int width) const override
    {
        const ElidedText fitted = ElidedText::fit(m_text, font(), std::max(width, 1), 0);
        const qsizetype lines = fitted.lines().size();
        return int(std::ceil(ElidedText::height(int(std::max<qsizetype>(lines, 1)), font())));
    }
    // Asks for the text's own width up to the cap, and for the height that width leads to. With an
    // average character of 8 pixels the cap is 320: a text of 500 pixels asks for 320 and wraps,
    // one of 100 asks for 100.
    QSize sizeHint() const override
    {
        const int natural = int(std::ceil(ElidedText::naturalWidth(m_text, font())));
        const int width = std::min(natural, fontMetrics().averageCharWidth() * kWrappingHintCharacters);
        return QSize(width, heightForWidth(width));
    }
    // Its least size is one character on one line: the height it takes comes from the width the
    // layout gives it (heightForWidth), never from the narrowest width it could have.
    QSize minimumSizeHint() const override
    {
        return QSize(fontMetrics().averageCharWidth(), int(std::ceil(ElidedText::height(1, font()))));
    }

protected:
    // Breaks the text with the same call as heightForWidth(), so the painted lines match the
    // height the layout reserved. Change one of the two and the other has to follow.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const double lineHeight = ElidedText::height(1, font());
        double y = 0;
        const ElidedText fitted = ElidedText::fit(m_text, font(), width(), 0);
        for (const QString& line : fitted.lines()) {
            painter.drawText(QRectF(0, y, width(), lineHeight), int(Qt::AlignLeading | Qt::AlignVCenter), line);
            y += lineHeight;
        }
    }
    // A new font changes the line breaks and with them the height, so the layout has to ask again;
    // a repaint alone would keep the old height. The leading alignment used in painting turns with
    // the layout direction.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
            updateGeometry();
            update();
        }
        QWidget::changeEvent(event);
    }

private:
    QString m_text;
};

// The Check button's and the Buy now bar's heights.
constexpr int kCheckHeight = 48;
constexpr int kBuyNowHeight = 50;
// How long a refused order's message stays.
constexpr std::chrono::milliseconds kRefusalShown{6000};

QString money(qint64 cents)
{
    return DisplayFormat::formatCnyFromCents(cents);
}

/// One period to choose: its word, its price (with the coupon's) and the price per month.
class PriceTile : public SelectableTile {
public:
    /// `discounted`: the price after the applied coupon (the price itself without one).
    PriceTile(const PlansRules::PriceOption& option, bool selected, qint64 discounted, std::function<void()> onTap)
        : SelectableTile(selected, std::move(onTap)), m_option(option)
    {
        const AppLocalizations& texts = appLocalizations();
        const bool reset = option.period == PlansRules::Period::reset;
        setObjectName(QStringLiteral("tile_") + PlansRules::fieldName(option.period));
        // A period waiting for its data, or one that cannot be had, takes no tap nor key.
        setTappable(PlansRules::isSelectable(option));
        auto* column = new QVBoxLayout(this);
        auto* titleRow = new QHBoxLayout;
        m_title = new PlainLabel(texts.lookupKey(PlansRules::wordKey(option.period)));
        titleRow->addWidget(m_title, 1);
        // The spinner and the icon share one size, so the title row does not shift when the
        // eligibility answer replaces one by the other.
        if (reset && option.isLoading) {
            auto* spinner = new ProgressSpinner;
            spinner->setFixedSize(16, 16);
            titleRow->addWidget(spinner);
        } else if (reset) {
            auto* icon = new IconView(QStringLiteral("reset-traffic"));
            icon->setIconSize(16);
            titleRow->addWidget(icon);
        }
        if (IconView* check = makeCheck(QStringLiteral("tileChecked"), 16)) {
            titleRow->addWidget(check);
        }
        column->addLayout(titleRow);
        if (reset) {
            m_second = new PlainLabel(option.isLoading ? texts.checkingEligibility() : texts.resetTraffic());
            column->addWidget(m_second);
        }
        QString subtitle;
        // A one-time or reset price has fixed words here. Another period shows its price per month
        // if there is one; otherwise the subtitle stays empty, though its label is still added.
        if (option.period == PlansRules::Period::onetime) {
            subtitle = texts.oneTime();
        } else if (reset) {
            subtitle = texts.resetPrice();
        } else if (const std::optional<qint64> perMonth = PlansRules::perMonth(option)) {
            subtitle = money(*perMonth) + QLatin1Char('/') + texts.month();
        }
        // While loading, the price, struck and subtitle labels are not made and stay null;
        // otherwise it is the body label that stays null. applyTheme() therefore tests each before
        // use.
        if (option.isLoading) {
            m_body = new PlainLabel(texts.verifying());
            m_body->setAlignment(Qt::AlignCenter);
            column->addWidget(m_body);
        } else {
            // The old price appears beside the new one only where they differ: 1000 cents reduced
            // to 800 shows 800 with 1000 struck out, while 1000 against 1000 shows a single price.
            const bool changed = discounted != option.price;
            m_price = new PlainLabel(money(discounted));
            m_price->setObjectName(QStringLiteral("tilePrice"));
            column->addWidget(m_price);
            if (changed) {
                m_struck = new PlainLabel(money(option.price));
                m_struck->setObjectName(QStringLiteral("tileStruck"));
                column->addWidget(m_struck);
            }
            m_subtitle = new PlainLabel(subtitle);
            m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
            column->addWidget(m_subtitle);
        }
        // Must come after the labels are made: applyTheme() uses the title without a test.
        applyTheme();
    }

protected:
    void applyTheme() override
    {
        const Theme& t = theme();
        const ColorScheme& s = t.colorScheme();
        const bool reset = m_option.period == PlansRules::Period::reset;
        const QColor onTile = isSelected() ? s.onPrimaryContainer : s.onSurface;
        m_title->setFont(t.font(t.textTheme().titleSmall.toBold()));
        // A chosen reset tile gives up the secondary colour for its title, because its fill
        // changes to the primary container and the text has to suit that.
        ColorExtension::setTextColour(m_title, reset && !isSelected() ? s.secondary : onTile);
        if (m_second) {
            m_second->setFont(t.font(t.textTheme().labelSmall));
            ColorExtension::setTextColour(m_second, s.secondary);
        }
        if (m_body) {
            m_body->setFont(t.font(t.textTheme().bodySmall));
            ColorExtension::setTextColour(m_body, ColorExtension::withOpacity(onTile, 0.6));
        }
        if (m_price) {
            m_price->setFont(t.font(t.textTheme().titleMedium.toBold()));
            ColorExtension::setTextColour(m_price, s.primary);
        }
        if (m_struck) {
            QFont font = t.font(t.textTheme().bodySmall);
            font.setStrikeOut(true);
            m_struck->setFont(font);
            ColorExtension::setTextColour(m_struck, s.error);
        }
        if (m_subtitle) {
            m_subtitle->setFont(t.font(t.textTheme().bodySmall));
            ColorExtension::setTextColour(m_subtitle, isSelected() ? s.onPrimaryContainer : s.onSurfaceVariant);
        }
        update();
    }
    // The reset period stands out in the secondary colour whether chosen or not.
    Frame frame(const Theme& t) const override
    {
        const ColorScheme& s = t.colorScheme();
        const bool reset = m_option.period == PlansRules::Period::reset;
        const QColor outline = reset ? s.secondary : (isSelected() ? s.primary : s.outlineVariant);
        // The reset tile's outline is the same in both states, so the fill is the part of the
        // frame that shows whether it is chosen.
        return {isSelected() ? s.primaryContainer : s.surfaceContainerLow, outline, reset ? 2.0 : 1.0};
    }

private:
    PlansRules::PriceOption m_option;
    QLabel* m_title = nullptr;
    QLabel* m_second = nullptr;
    QLabel* m_body = nullptr;
    QLabel* m_price = nullptr;
    QLabel* m_struck = nullptr;
    QLabel* m_subtitle = nullptr;
};

}  // namespace

// The order matters: the options and the selection come first, then the widgets, and only then
// applyTheme() and retranslate(), which use those widgets without testing them and build the first
// tiles.
PlanDetailPage::PlanDetailPage(const PlansContext& context, PlanDetail plan, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("planDetailPage"));
    const std::optional<SubscribeInfo>& info = context.subscribeInfo.value();
    // The clock gives milliseconds and the rules take whole seconds: 1700000000999 becomes
    // 1700000000.
    m_options = PlansRules::priceOptions(m_plan, info, context.services.clock().nowMs() / 1000);
    m_builtWithoutInfo = !info.has_value();
    m_selected = PlansRules::selection(m_options, std::nullopt);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls it holds take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const int margin = theme().tokens().spacing.l;
    column->setContentsMargins(margin, margin, margin, margin);

    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("planDetailHeader"));
    // Lets the style sheet that applyTheme() sets paint the background; the coupon box and the
    // total card carry the same attribute.
    m_header->setAttribute(Qt::WA_StyledBackground);
    auto* headerColumn = new QVBoxLayout(m_header);
    m_name = new WrappingText(m_plan.name);
    m_name->setObjectName(QStringLiteral("planDetailName"));
    m_facts = new PlainLabel;
    m_facts->setObjectName(QStringLiteral("planDetailFacts"));
    headerColumn->addWidget(m_name);
    headerColumn->addWidget(m_facts);
    column->addWidget(m_header);

    auto* periodHeading = new PlainLabel;
    // The position in this list is the heading's identity: retranslate() gives entry 0 the period
    // title and entry 1 the coupon title, so a heading added in between would shift them.
    m_headings.append(periodHeading);
    column->addWidget(periodHeading);
    m_tilesHost = new SelectableTileGroup;
    m_tilesHost->setObjectName(QStringLiteral("periodTiles"));
    // The heading names the group for screen readers, in the language of the moment.
    periodHeading->setBuddy(m_tilesHost);
    m_tiles = new QGridLayout(m_tilesHost);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(12);
    column->addWidget(m_tilesHost);

    auto* couponHeading = new PlainLabel;
    m_headings.append(couponHeading);
    column->addWidget(couponHeading);
    auto* couponRow = new QHBoxLayout;
    auto* fieldColumn = new QVBoxLayout;
    m_couponField = new QLineEdit;
    m_couponField->setObjectName(QStringLiteral("couponField"));
    m_couponField->setMinimumHeight(kCheckHeight);
    couponHeading->setBuddy(m_couponField);
    fieldColumn->addWidget(m_couponField);
    m_couponErrorText = new PlainLabel;
    m_couponErrorText->setObjectName(QStringLiteral("couponError"));
    fieldColumn->addWidget(m_couponErrorText);
    couponRow->addLayout(fieldColumn, 1);
    couponRow->addSpacing(12);
    m_check = new QPushButton;
    m_check->setObjectName(QStringLiteral("checkCouponButton"));
    m_check->setFixedHeight(kCheckHeight);
    // A child of the button but in no layout: refresh() places it in the middle and blanks the
    // button's text while it turns. The Buy now spinner works the same way.
    m_checkSpinner = new ProgressSpinner(m_check);
    m_checkSpinner->setFixedSize(18, 18);
    m_checkSpinner->hide();
    // Aligned to the top so that the button stays level with the field when the error line appears
    // beneath it and makes the row taller.
    couponRow->addWidget(m_check, 0, Qt::AlignTop);
    column->addLayout(couponRow);
    // The returned task is dropped on purpose-free terms of QCoro: the coroutine runs on without
    // its task object, so it has to look after its own lifetime and its own exceptions.
    connect(m_check, &QPushButton::clicked, this, [this] { checkCoupon(); });
    connect(m_couponField, &QLineEdit::returnPressed, this, [this] { checkCoupon(); });

    m_couponBox = new QWidget;
    m_couponBox->setObjectName(QStringLiteral("couponBox"));
    m_couponBox->setAttribute(Qt::WA_StyledBackground);
    auto* couponBoxRow = new QHBoxLayout(m_couponBox);
    auto* tag = new IconView(QStringLiteral("coupon-tag"));
    tag->setColor([](const Theme& t) { return t.colorScheme().primary; });
    couponBoxRow->addWidget(tag);
    auto* couponTexts = new QVBoxLayout;
    m_couponName = new PlainLabel;
    m_couponName->setObjectName(QStringLiteral("couponName"));
    m_couponSale = new PlainLabel;
    m_couponSale->setObjectName(QStringLiteral("couponSale"));
    couponTexts->addWidget(m_couponName);
    couponTexts->addWidget(m_couponSale);
    couponBoxRow->addLayout(couponTexts, 1);
    column->addWidget(m_couponBox);

    m_totalCard = new QWidget;
    m_totalCard->setObjectName(QStringLiteral("paymentTotalCard"));
    m_totalCard->setAttribute(Qt::WA_StyledBackground);
    auto* totalColumn = new QVBoxLayout(m_totalCard);
    m_totalTitle = new PlainLabel;
    totalColumn->addWidget(m_totalTitle);
    m_total = new AmountRows;
    m_total->setObjectName(QStringLiteral("paymentTotalRows"));
    totalColumn->addWidget(m_total);
    column->addWidget(m_totalCard);
    column->addStretch();
    scroll->setWidget(content);
    // The scroll area takes the spare height and the bar is added outside it, so the Buy now
    // button stays in sight however long the content is.
    outer->addWidget(scroll, 1);

    auto* bar = new QWidget;
    auto* barRow = new QHBoxLayout(bar);
    m_buy = new QPushButton;
    m_buy->setObjectName(QStringLiteral("buyNowButton"));
    m_buy->setFixedHeight(kBuyNowHeight);
    m_buySpinner = new ProgressSpinner(m_buy);
    m_buySpinner->setFixedSize(20, 20);
    m_buySpinner->hide();
    barRow->addWidget(m_buy);
    outer->addWidget(bar);
    connect(m_buy, &QPushButton::clicked, this, [this] { buyNow(); });

    connect(&context.subscribeInfo, &AccountSlice::changed, this, &PlanDetailPage::followSubscription);
    applyTheme();
    retranslate();
    // The reset package waits for the account's subscription; ask for it once the page shows.
    if (!info) {
        // The page is the timer's context object, so the call is dropped if the page is deleted
        // before the event loop gets to it. The answer comes back through followSubscription().
        QTimer::singleShot(0, this, [this] { m_context.subscribeInfo.fetchSubscribeInfo(false); });
    }
}

PlanDetailPage::~PlanDetailPage() = default;

// Returns null when the page did not survive the opening. The guard notices the deletion; the raw
// pointer would still look valid, so callers should test the result.
PlanDetailPage* PlanDetailPage::open(QWidget* context, const PlansContext& plans, const PlanDetail& plan)
{
    auto* page = new PlanDetailPage(plans, plan);
    // Without a navigator around `context` the page is deleted at once.
    QPointer<PlanDetailPage> opened(page);
    auto opening = SubPage::open(context, page, [] { return appLocalizations().planDetail(); });
    Q_UNUSED(opening);
    return opened;
}

// Takes effect at most once, and only for a page built without the subscription. Later changes of
// the subscription leave the options alone, so the list does not move under the user.
void PlanDetailPage::followSubscription()
{
    const std::optional<SubscribeInfo>& info = m_context.subscribeInfo.value();
    if (!m_builtWithoutInfo || !info) {
        return;
    }
    m_builtWithoutInfo = false;
    m_options = PlansRules::priceOptions(m_plan, info, m_context.services.clock().nowMs() / 1000);
    // The former index belongs to the replaced list. It is passed through the rules with the new
    // options, since refresh() and buyNow() use the result to index m_options directly.
    m_selected = PlansRules::selection(m_options, m_selected);
    rebuildTiles();
    refresh();
}

// Ignores an index outside the list and an option that cannot be selected, so m_selected keeps its
// former value. The tiles are rebuilt because each takes its chosen state at construction.
void PlanDetailPage::choose(int index)
{
    if (index < 0 || index >= m_options.size() || !PlansRules::isSelectable(m_options.at(index))) {
        return;
    }
    m_selected = index;
    rebuildTiles();
    refresh();
}

void PlanDetailPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    // A plan without a device limit refers to its description instead of showing a number.
    m_facts->setText(texts.traffic() + QStringLiteral(": ") + DisplayFormat::formatWholeGb(m_plan.transferEnable) +
        QStringLiteral("  |  ") + texts.device() + QStringLiteral(": ") +
        (m_plan.deviceLimit ? QString::number(*m_plan.deviceLimit) : texts.subjectToPackageDescription()));
    m_headings.at(0)->setText(texts.selectPricePeriod());
    m_headings.at(1)->setText(texts.useCoupon());
    m_couponField->setPlaceholderText(texts.couponCodeInput());
    m_totalTitle->setText(texts.paymentTotal());
    // The tiles say their periods and prices per month in the new language.
    rebuildTiles();
    refresh();
}

// Throws the grid away and builds it again from the options, the selection, the coupon and the
// current width. Run it after a change to any of these; refresh() does not touch the tiles.
void PlanDetailPage::rebuildTiles()
{
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. The widget is hidden at once because it remains a child of the host until the
    // event loop deletes it.
    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        // Later: the widget may be the one whose tap is being handled.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_columns = PlansRules::optionColumns(width());
    for (int i = 0; i < m_options.size(); ++i) {
        const PlansRules::PriceOption& option = m_options.at(i);
        // A reset package that may not be bought leaves its cell empty.
        if (!PlansRules::isDrawn(option)) {
            continue;
        }
        // refresh() and buyNow() work out the price with the same call, so the tile, the total and
        // the amount passed to payment agree.
        const qint64 discounted = m_memo.price(m_coupon, option.price);
        auto* tile = new PriceTile(option, m_selected == i, discounted, [this, i] { choose(i); });
        // The option's index decides its cell, whether or not earlier ones were drawn: with 3
        // columns, index 4 goes to row 1, column 1. The tap handler keeps the same index, which
        // holds because replacing m_options is followed by a rebuild.
        m_tiles->addWidget(tile, i / m_columns, i % m_columns);
    }
    // A grid layout remembers the stretch of a column that is now empty. Going from 3 columns to
    // 2, the stretches become 1, 1, 0; without the reset the third would go on taking its share of
    // the width.
    for (int c = 0; c < 3; ++c) {
        m_tiles->setColumnStretch(c, c < m_columns ? 1 : 0);
    }
}

// Brings the controls around the tiles in line with the state: coupon error, busy buttons, coupon
// box, total and Buy now. It changes neither the selection nor the coupon, so it can be called
// repeatedly once the constructor has made the widgets.
void PlanDetailPage::refresh()
{
    const AppLocalizations& texts = appLocalizations();
    m_couponErrorText->setVisible(m_couponError.has_value());
    m_couponErrorText->setText(m_couponError ? texts.lookupKey(*m_couponError) : QString());
    m_check->setEnabled(!m_checking);
    m_check->setText(m_checking ? QString() : texts.check());
    m_checkSpinner->setVisible(m_checking);
    // Centred by hand, as no layout does it: in a button 100 by 48 the 18-pixel spinner goes to
    // (41, 15). A resize therefore has to come through here again.
    m_checkSpinner->move((m_check->width() - m_checkSpinner->width()) / 2,
        (m_check->height() - m_checkSpinner->height()) / 2);
    m_couponBox->setVisible(m_coupon.has_value());
    if (m_coupon) {
        m_couponName->setText(m_coupon->name);
        m_couponSale->setText(texts.sale() + QStringLiteral(": ") + m_coupon->getDiscountDescription());
    }
    m_totalCard->setVisible(m_selected.has_value());
    // Without a selection there is no option to price; the card is hidden and its rows are left as
    // they were.
    if (m_selected) {
        const PlansRules::PriceOption& option = m_options.at(*m_selected);
        using Tone = OrdersRules::StatusTone;
        const QString colon = QStringLiteral(":");
        QList<AmountRows::Row> rows;
        rows.append({QStringLiteral("periodValue"), texts.packagePeriod() + colon,
            texts.lookupKey(PlansRules::wordKey(option.period))});
        rows.append({QStringLiteral("originalValue"), texts.originalPrice() + colon, money(option.price), Tone::normal,
            !m_coupon, m_coupon.has_value()});
        // With a coupon that brings 1000 cents down to 800, the rows show 1000 as the original
        // price, then the discount, and 800 both after the sale and as the amount to pay. Without
        // a coupon the two middle rows are left out and 1000 is to be paid.
        const qint64 toPay = m_memo.price(m_coupon, option.price);
        if (m_coupon) {
            rows.append({QStringLiteral("saleValue"), texts.sale() + colon, m_coupon->getDiscountDescription(),
                Tone::red, true});
            rows.append({QStringLiteral("saleBackValue"), texts.saleBack() + colon, money(toPay), Tone::primary, true});
        }
        AmountRows::Row total{QStringLiteral("amountToPayValue"), texts.amountToPay() + colon, money(toPay),
            Tone::primary, true, false, true};
        total.divider = true;
        rows.append(total);
        m_total->setRows(rows);
    }
    // Off without a choice and while an order is being created, which also keeps a second click
    // from ordering twice.
    const bool canBuy = m_selected.has_value() && !m_creating;
    m_buy->setEnabled(canBuy);
    m_buy->setText(m_creating ? QString() : texts.buyNow());
    m_buySpinner->setVisible(m_creating);
    m_buySpinner->move((m_buy->width() - m_buySpinner->width()) / 2, (m_buy->height() - m_buySpinner->height()) / 2);
}

// Checks the typed code in two stages: a local test of the input, which ends here with its own
// error and sends nothing, then the panel's answer for this plan. Only one check runs at a time.
QCoro::Task<> PlanDetailPage::checkCoupon()
{
    if (m_checking) {
        co_return;
    }
    const QString code = m_couponField->text().trimmed();
    if (const std::optional<QString> error = PlansRules::couponInputError(code)) {
        m_couponError = *error;
        refresh();
        co_return;
    }
    // Taken before the wait, because the page can be closed during it. After the wait no member
    // may be touched until this has been tested.
    QPointer<PlanDetailPage> self(this);
    m_checking = true;
    m_couponError.reset();
    // The former coupon goes before the request, so tiles and total show full prices while the new
    // code is being checked.
    m_coupon.reset();
    m_memo.price(std::nullopt, 0);
    rebuildTiles();
    refresh();
    PlansPanel& panel = m_context.panel;
    const qint64 planId = m_plan.id;
    std::optional<Coupon> coupon;
    try {
        auto checking = panel.checkCoupon(code, planId);
        // An exception leaves `coupon` empty, so a failed request and an answer without a coupon
        // end in the same message. The code after it runs in both cases and clears the busy flag.
        coupon = co_await std::move(checking);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    m_checking = false;
    m_coupon = coupon;
    if (!coupon) {
        // Holds a text key, not the text: refresh() looks it up each time, so the message follows
        // a change of language.
        m_couponError = QStringLiteral("checkCouponFailed");
    }
    rebuildTiles();
    refresh();
}

QCoro::Task<> PlanDetailPage::buyNow()
{
    // The selection is tested first, since the last condition dereferences it.
    if (!m_selected || m_creating || !PlansRules::isSelectable(m_options.at(*m_selected))) {
        co_return;
    }
    QPointer<PlanDetailPage> self(this);
    // A copy, not a reference: followSubscription() may replace m_options during the wait. The
    // amount and the coupon code are fixed here too, so a tile tapped or a coupon changed
    // meanwhile does not alter what is passed to payment.
    const PlansRules::PriceOption option = m_options.at(*m_selected);
    const qint64 amountDue = m_memo.price(m_coupon, option.price);
    const std::optional<QString> couponCode = m_coupon ? std::optional<QString>(m_coupon->code) : std::nullopt;
    m_creating = true;
    refresh();
    PlansPanel& panel = m_context.panel;
    const qint64 planId = m_plan.id;
    const QString period = PlansRules::fieldName(option.period);
    std::optional<QString> tradeNo;
    QString failure;
    try {
        auto creating = panel.createOrder(planId, period, couponCode);
        tradeNo = co_await std::move(creating);
    } catch (...) {
        failure = FailureText::of(std::current_exception(), FailureText::unknownError());
    }
    if (!self) {
        co_return;
    }
    // Cleared on success and on failure alike, and before the payment page opens, so that the
    // button works again when the user comes back.
    m_creating = false;
    refresh();
    if (tradeNo) {
        // Carries both the list price and the price after the coupon, such as 1000 and 800 cents,
        // as they stood when the button was pressed.
        const OrdersRules::PaymentInputs inputs{*tradeNo, couponCode, option.price, amountDue};
        m_context.orders.actions.openPayment(this, inputs);
        co_return;
    }
    Snackbar::Options message{failure, kRefusalShown, true, {}, {}};
    // A pending order is recognised from the failure text itself, so that text must reach this
    // test unaltered. In that case the message gets a button leading to the order.
    if (PlansRules::isBlockedByPendingOrder(failure)) {
        message.actionLabel = appLocalizations().view();
        // The message can still be up after the page has closed, so the action holds the guard and
        // does nothing once the page is gone.
        message.action = [self] {
            if (self) {
                self->showPendingOrder();
            }
        };
    }
    m_context.services.showSnackbar(this, message);
}

void PlanDetailPage::showPendingOrder()
{
    PendingOrderDialog::open(this, m_context.orders, m_plan.id);
}

// The tiles are rebuilt only when the width crosses into another column count, which spares the
// grid on each small step of a drag. refresh() runs regardless, to centre the spinners again.
void PlanDetailPage::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    if (PlansRules::optionColumns(width()) != m_columns) {
        rebuildTiles();
    }
    refresh();
}

// Colours and fonts for the page's own widgets; the tiles have an applyTheme() of their own.
void PlanDetailPage::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const ThemeTokens& k = t.tokens();
    // The selector is the object name given in the constructor, so the rule stays off the child
    // widgets. Rename the object and the background is lost; the coupon box and the total card
    // depend on their names likewise.
    m_header->setStyleSheet(QStringLiteral("#planDetailHeader { background: %1; border-radius: %2px; }")
                                .arg(ColorExtension::css(s.primaryContainer))
                                .arg(k.radius.medium));
    m_name->setFont(t.font(t.textTheme().headlineSmall.toBold()));
    ColorExtension::setTextColour(m_name, s.onPrimaryContainer);
    m_facts->setFont(t.font(t.textTheme().bodyMedium));
    ColorExtension::setTextColour(m_facts, s.onPrimaryContainer);
    for (QLabel* heading : std::as_const(m_headings)) {
        heading->setFont(t.font(t.textTheme().titleMedium.toBold()));
        ColorExtension::setTextColour(heading, s.onSurface);
    }
    m_couponErrorText->setFont(t.font(t.textTheme().bodySmall));
    ColorExtension::setTextColour(m_couponErrorText, s.error);
    m_couponBox->setStyleSheet(QStringLiteral("#couponBox { background: %1; border-radius: %2px; }")
                                   .arg(ColorExtension::css(ColorExtension::withOpacity(s.primary, 0.08)))
                                   .arg(k.radius.small));
    m_couponName->setFont(t.font(t.textTheme().bodyLarge.toBold()));
    ColorExtension::setTextColour(m_couponName, s.onSurface);
    m_couponSale->setFont(t.font(t.textTheme().bodyMedium));
    ColorExtension::setTextColour(m_couponSale, s.primary);
    m_totalCard->setStyleSheet(QStringLiteral("#paymentTotalCard { background: %1; border-radius: %2px; }")
                                   .arg(ColorExtension::css(s.surfaceContainerLow))
                                   .arg(k.radius.medium));
    m_totalTitle->setFont(t.font(t.textTheme().titleMedium.toBold()));
    ColorExtension::setTextColour(m_totalTitle, s.onSurface);
    m_buy->setFont(t.font(t.textTheme().labelLarge.toBold()));
    m_buy->setProperty("cornerRadius", t.tokens().radius.small);
    // Setting a dynamic property does not repaint a widget by itself, so the new corner radius
    // needs this call to show.
    m_buy->update();
}

}  // namespace veskar
