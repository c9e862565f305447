/*
 * Stands in for both the panel and the application around the payment screens, so a page under
 * test talks to one object. A test fills the answer fields, runs a page with `context`, then reads
 * the counters and lists that the calls left behind. A recorded panel call is noted before it
 * waits at `gate`, and its answer is read after the wait, so a test can see a request under way
 * and still change what it will get.
 */
#pragma once

#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersContext.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/orders/PaymentPage.h"
#include "widgets/Navigator.h"

#include <QCoro/QCoroTimer>

#include <stdexcept>

namespace veskar {

/// Holds a fake's answers back until the test opens it (looked at every millisecond, so the
/// worlds of two test programs can share it without a meta-object).
struct AnswerGate {
    bool closed = false;
    void open() { closed = false; }
    // Goes straight through when open. A waiting coroutine keeps reading this object, so the gate
    // must outlive it.
    QCoro::Task<> pass()
    {
        while (closed) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
    }
};

/// The panel and the application around the payment screens, answered from fixed values and
/// recorded; the world is both.
struct OrdersWorld : OrdersPanel, OrdersActions {
    // The lambdas keep `this`, so the world must stay where it was made. English is loaded for
    // every new world; a test that wants another language loads it afterwards.
    OrdersWorld()
        : context{services, *this, *this,
              OrdersTimings{std::chrono::milliseconds(5), std::chrono::milliseconds(5), std::chrono::milliseconds(5)}}
    {
        services.beforeAnswer = [this] {
            return confirmGate.pass();
        };
        services.pictures = [this](QUrl url, qint64 maxBytes) {
            return fetchMethodIcon(std::move(url), maxBytes);
        };
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }

    QCoro::Task<QList<Order>> fetchOrders() override
    {
        ++orderFetches;
        co_await gate.pass();
        if (ordersFailure) {
            throw std::runtime_error(ordersFailure->toStdString());
        }
        co_return QList<Order>(orders);
    }
    QCoro::Task<OrderDetail> fetchOrderDetail(QString) override
    {
        co_await gate.pass();
        if (!detail) {
            throw std::runtime_error("no detail");
        }
        co_return OrderDetail(*detail);
    }
    QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods() override
    {
        ++methodFetches;
        co_await gate.pass();
        co_return QList<PaymentMethod>(methods);
    }
    // Reached through services.pictures, not through the panel. `url` is taken by value because it
    // is read again after the wait; an address without a file gives std::nullopt.
    QCoro::Task<std::optional<QByteArray>> fetchMethodIcon(QUrl url, qint64 maxBytes)
    {
        iconRequests.append(url);
        iconCaps.append(maxBytes);
        co_await gate.pass();
        co_return iconFiles.contains(url) ? std::optional(iconFiles.value(url)) : std::nullopt;
    }
    QCoro::Task<PaymentResult> submitPayment(QString tradeNo, qint64 methodId) override
    {
        payments.append({tradeNo, methodId});
        co_await gate.pass();
        co_return PaymentResult(answer);
    }
    QCoro::Task<qint64> checkOrderStatus(QString) override
    {
        ++statusChecks;
        co_await gate.pass();
        co_return status;
    }
    QCoro::Task<bool> cancelOrder(QString tradeNo) override
    {
        cancels.append(tradeNo);
        co_await gate.pass();
        co_return cancelAnswer;
    }

    // As the application's route does: the payment page over the window.
    void openPayment(QWidget* opener, const OrdersRules::PaymentInputs& inputs) override
    {
        PaymentPage::open(opener, context, inputs);
    }
    void paymentSucceeded() override { ++successes; }
    void returnToFirstRoute(QWidget*) override { ++returns; }

    // Declared before `context`, which is built from it.
    FakeScreenServices services;
    OrdersContext context;
    AnswerGate gate;
    // Holds back the answer to a question, apart from the panel's answers.
    AnswerGate confirmGate;
    QList<Order> orders;
    std::optional<QString> ordersFailure;
    // An empty detail is the default answer; reset() makes the fetch throw.
    std::optional<OrderDetail> detail = OrderDetail{};
    QList<PaymentMethod> methods;
    QHash<QUrl, QByteArray> iconFiles;
    PaymentResult answer;
    qint64 status = 0;
    bool cancelAnswer = true;

    int orderFetches = 0;
    int methodFetches = 0;
    QList<QUrl> iconRequests;
    QList<qint64> iconCaps;
    int statusChecks = 0;
    QList<QPair<QString, qint64>> payments;
    QStringList cancels;
    int successes = 0;
    int returns = 0;
};

}  // namespace veskar
