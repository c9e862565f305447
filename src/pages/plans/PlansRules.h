#pragma once

#include "panel/Coupon.h"
#include "panel/Order.h"
#include "panel/Plan.h"
#include "panel/PlanFeatures.h"
#include "panel/SubscribeInfo.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// What the plan list and the plan detail decide: the price and period a card leads with, how
/// a description is shown, the columns, the card colours, the options of the detail page with
/// the reset package's eligibility, the coupon's prices and the pending order the panel blocks
/// a new one with. Texts are catalogue keys; amounts are whole cents.
namespace PlansRules {

/// A plan's price fields, in the order the panel lists them.
enum class Period { month, quarter, halfYear, year, twoYear, threeYear, onetime, reset };

/// Every period in that order.
QList<Period> periods();
/// The price field's name, sent as the period of a new order ("half_year_price").
QString fieldName(Period period);
/// The months a price covers; 0 for the one-time price and the reset package.
int months(Period period);
/// The period's word: "month" .. "threeYear", "oneTime", "resetPrice".
QString wordKey(Period period);
std::optional<qint64> priceOf(const PlanPrices& prices, Period period);

// --- The plan list ---

struct DisplayPrice {
    qint64 cents = 0;
    Period period = Period::month;
    bool operator==(const DisplayPrice&) const = default;
};
/// The first present price in the fields' order; none for a plan without any.
std::optional<DisplayPrice> displayPrice(const PlanPrices& prices);

enum class ContentKind { none, features, html };
struct ContentView {
    ContentKind kind = ContentKind::none;
    QList<PlanFeature> features;
    bool operator==(const ContentView&) const = default;
};
/// An absent or empty description shows nothing; a JSON list its features; anything else HTML.
ContentView content(const std::optional<QString>& description);
/// The HTML a description shown as HTML is given, keeping the line breaks its writer typed: a
/// text without markup is escaped with each line break made a break; markup without any break
/// or block of its own gets a break for each line break; markup that lays out its own lines
/// (paragraphs, breaks, lists, tables, headings) is left as it is.
QString descriptionHtml(const QString& description);

/// Two columns above 600 pixels, one up to it.
int listColumns(int width);
/// The header colour of the card at this position of the list (30 colours, then again).
QColor cardColor(int index);
/// The traffic allowance in gigabytes, none for unlimited (absent or 0).
std::optional<qint64> trafficGb(const std::optional<qint64>& transferEnable);

// --- The plan detail ---

struct PriceOption {
    Period period = Period::month;
    qint64 price = 0;
    /// The reset package only: the account's subscription is not known yet, and whether it may
    /// be bought.
    bool isLoading = false;
    bool shouldShow = true;
    bool operator==(const PriceOption&) const = default;
};

/// Whether the reset package may be bought: the subscription is known, is this plan, renewable,
/// not expired at `nowSeconds`, has an allowance and has used at least 80 % of it.
bool resetEligible(const std::optional<SubscribeInfo>& info, const PlanDetail& plan, qint64 nowSeconds);
/// The plan's options in the fields' order, each present price one; the reset package carries
/// its loading state and eligibility.
QList<PriceOption> priceOptions(const PlanDetail& plan, const std::optional<SubscribeInfo>& info, qint64 nowSeconds);
/// A reset package that may not be bought leaves its cell empty.
bool isDrawn(const PriceOption& option);
/// Only a drawn option that is not waiting for the subscription can be chosen and bought.
bool isSelectable(const PriceOption& option);
/// The option chosen at each build: the one chosen while it may still be chosen, else the
/// first that may be; none when no option may.
std::optional<int> selection(const QList<PriceOption>& options, std::optional<int> chosen);
/// Three tile columns above 600 pixels, two up to it.
int optionColumns(int width);
/// The price per month of an ordinary period in cents (rounded); none for one-time and reset.
std::optional<qint64> perMonth(const PriceOption& option);

/// The coupon field's error for the typed text: "couponCodeInput" when it is blank.
std::optional<QString> couponInputError(const QString& text);

/// The prices after the applied coupon, each worked out once per coupon code.
class DiscountMemo {
public:
    qint64 price(const std::optional<Coupon>& coupon, qint64 price);

private:
    std::optional<QString> m_code;
    QHash<qint64, qint64> m_prices;
};

// --- A refused order and the pending order ---

/// Whether the panel refused a new order because one is waiting for payment or being opened.
bool isBlockedByPendingOrder(const QString& failureText);
/// The pending order (status 0 or 1) to show: of this plan's the newest, else the newest of
/// all; none without one.
std::optional<Order> pendingOrder(const QList<Order>& orders, qint64 planId);

struct PendingAmounts {
    qint64 total = 0;
    qint64 handling = 0;
    qint64 discount = 0;
    qint64 surplus = 0;
    qint64 balance = 0;

    /// Total with the discount, balance and surplus back.
    qint64 original() const;
    qint64 toPay() const;
    bool operator==(const PendingAmounts&) const = default;
};
/// The detail's amounts where it has them, else the order's, else 0.
PendingAmounts pendingAmounts(const Order& order, const std::optional<OrderDetail>& detail);

struct DialogWidth {
    int limit = 0;
    bool stacked = false;  // the buttons below each other
    bool operator==(const DialogWidth&) const = default;
};
/// The pending-order dialog's width limit in a window this wide.
DialogWidth pendingDialogWidth(int windowWidth);

}  // namespace PlansRules

}  // namespace veskar
