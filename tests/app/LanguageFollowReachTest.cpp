#include "app/Application.h"
#include "app/HomePages.h"
#include "app/HomePlans.h"
#include "app/HomeSupport.h"
#include "app/RouteNames.h"
#include "control/AppController.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "pages/account/AccountPage.h"
#include "pages/account/InviteCodePage.h"
#include "pages/account/TransferDialog.h"
#include "pages/account/WithdrawDialog.h"
#include "pages/dashboard/NoticeFilter.h"
#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "pages/home/Navigation.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentPage.h"
#include "pages/orders/PaymentWaitDialog.h"
#include "pages/plans/PendingOrderDialog.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/plans/PlanListPage.h"
#include "pages/support/CreateTicketDialog.h"
#include "pages/support/NoticeDialog.h"
#include "pages/support/NoticePage.h"
#include "pages/support/TicketListPage.h"
#include "panel/ApiService.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/EmojiText.h"
#include "widgets/IconButton.h"
#include "widgets/ListItem.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/TooltipText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

QJsonObject catalogue(const QString& name)
{
    QFile file(QStringLiteral(":/l10n/catalogues/") + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every text of the panel's seed (plan, method and ticket names): what the panel says is shown
// as it is, whatever the language, even where it reads like a catalogue text ("Standard").
void collectStrings(const QJsonValue& value, QSet<QString>& into)
{
    if (value.isString()) {
        into.insert(value.toString().trimmed());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            collectStrings(item, into);
        }
    } else if (value.isObject()) {
        for (const QJsonValue& item : value.toObject()) {
            collectStrings(item, into);
        }
    }
}

// The texts of the panel's seed.
QSet<QString> panelTexts()
{
    QSet<QString> texts;
    QFile seed(QStringLiteral(VESKAR_DEV_PANEL_SEED));
    if (seed.open(QIODevice::ReadOnly)) {
        collectStrings(QJsonDocument::fromJson(seed.readAll()).object(), texts);
    }
    return texts;
}

// The catalogue texts of `before` that `now` says otherwise, less the panel's own texts: one of
// them shown after the switch to `now` is a text that kept the previous language.
QSet<QString> textsLeftBehind(const QString& before, const QString& now)
{
    const QJsonObject previous = catalogue(before);
    const QJsonObject next = catalogue(now);
    QSet<QString> texts;
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        const QString text = it.value().toString().trimmed();
        if (!text.isEmpty() && next.contains(it.key()) && next.value(it.key()).toString().trimmed() != text) {
            texts.insert(text);
        }
    }
    texts.subtract(panelTexts());
    return texts;
}

QSet<QString> englishOnlyTexts()
{
    return textsLeftBehind(QStringLiteral("en"), QStringLiteral("fa"));
}

// A tooltip as it reads: tooltips of outside texts are plain text made rich.
QString tipText(const QString& tip)
{
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// The texts of actions a widget holds: its own, and those of the menu a button opens.
void addActionTexts(const QList<QAction*>& actions, QStringList& texts)
{
    for (QAction* action : actions) {
        if (action->isVisible() && !action->isSeparator()) {
            texts << action->text().remove(QLatin1Char('&')) << tipText(action->toolTip());
        }
    }
}

// The texts a widget shows of its own: painted by the kit or by a card, or held by a Qt control,
// with its tooltip, the items of a combo box and the texts of its actions and menus.
QStringList shownTexts(QWidget* widget)
{
    QStringList texts;
    if (widget->isWindow() || qobject_cast<QDialog*>(widget)) {
        texts << widget->windowTitle();
    }
    texts << tipText(widget->toolTip());
    addActionTexts(widget->actions(), texts);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        texts << label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        texts << button->text().remove(QLatin1Char('&'));
        QMenu* menu = nullptr;
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            menu = push->menu();
        } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            menu = tool->menu();
        }
        if (menu) {
            addActionTexts(menu->actions(), texts);
        }
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        texts << field->placeholderText();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        texts << combo->placeholderText();
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i) << tipText(combo->itemData(i, Qt::ToolTipRole).toString());
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        texts << plain->placeholderText();
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        texts << rich->placeholderText();
    } else if (auto* tooltipText = qobject_cast<TooltipText*>(widget)) {
        texts << tooltipText->fullText();
    } else if (auto* emoji = qobject_cast<EmojiText*>(widget)) {
        texts << emoji->text();
    } else if (auto* card = qobject_cast<PlanCard*>(widget)) {
        texts << card->view().period << card->view().traffic << card->view().devices;
    }
    return texts;
}

// Where a widget lies, for the failure message: its class and name, and those of its
// named ancestors up to the page.
QString whereIs(QWidget* widget)
{
    QStringList chain;
    for (QWidget* w = widget; w && chain.size() < 4; w = w->parentWidget()) {
        if (w == widget || !w->objectName().isEmpty()) {
            chain.prepend(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName());
        }
    }
    return chain.join(QStringLiteral(" > "));
}

bool inToast(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == QStringLiteral("snackbar")) {
            return true;
        }
    }
    return false;
}

// Every visible text of the windows that is one of `previous` (a catalogue text the language
// shown now says otherwise), whole or as one part of a composed line ("Traffic: 50 GB | Device: 2").
QStringList leftovers(const QSet<QString>& previous)
{
    static const QRegularExpression parts(QStringLiteral("[:：|\\n]"));
    QStringList found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) {
            continue;
        }
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : std::as_const(widgets)) {
            if (!widget->isVisible() || inToast(widget)) {
                continue;
            }
            for (const QString& text : shownTexts(widget)) {
                QStringList pieces = text.split(parts);
                pieces.prepend(text);
                for (const QString& piece : std::as_const(pieces)) {
                    if (previous.contains(piece.trimmed())) {
                        found << whereIs(widget) + QStringLiteral(": \"") + text + QLatin1Char('"');
                        break;
                    }
                }
            }
        }
    }
    return found;
}

void chooseLanguage(Application& app, const QString& locale)
{
    app.providers().appSetting.update([locale](AppSettingProps props) {
        props.locale = locale;
        return std::optional(props);
    });
    // Layouts and deferred rebuilds run on the next passes of the event loop.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    if (Navigator* navigator = app.window()->findChild<Navigator*>()) {
        navigator->finishTransitions();
    }
}

Navigator* rootNavigator(Application& app)
{
    return app.window()->findChild<Navigator*>();
}

// The window's open routes settle: transitions end, and what loads has a moment to load.
void settle(Application& app)
{
    waitUntil([] { return false; }, 300);
    rootNavigator(app)->finishTransitions();
}

// One switch of the language while screens are open: what they show afterwards, and the texts
// of the languages shown before it that it says otherwise.
struct LanguageStep {
    QString locale;
    QString name;
    Qt::LayoutDirection direction;
    QSet<QString> previous;
};

class LanguageFollowReachTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
        app.emplace(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
        ASSERT_TRUE(test::startsAndSignsInInEnglish(*app, panel, starting));
        english = englishOnlyTexts();
        ASSERT_GT(english.size(), 100) << "the catalogues were read";
        steps = {{QStringLiteral("fa"), QStringLiteral("Persian"), Qt::RightToLeft, english},
            {QStringLiteral("ja"), QStringLiteral("Japanese"), Qt::LeftToRight,
                textsLeftBehind(QStringLiteral("en"), QStringLiteral("ja")) +
                    textsLeftBehind(QStringLiteral("fa"), QStringLiteral("ja"))}};
        ASSERT_GT(steps.back().previous.size(), english.size()) << "the Japanese catalogue was read";
    }

    // Switches what is open now to Persian and then to Japanese, names every text left in a
    // language shown before, and goes back to English.
    void expectFollows(const QString& screen)
    {
        settle(*app);
        for (const LanguageStep& step : steps) {
            chooseLanguage(*app, step.locale);
            const QStringList left = leftovers(step.previous);
            EXPECT_TRUE(left.isEmpty()) << screen.toStdString() << " kept a text of the previous language after the "
                                        << "switch to " << step.name.toStdString() << ":\n  "
                                        << left.join(QStringLiteral("\n  ")).toStdString();
            EXPECT_EQ(app->window()->layoutDirection(), step.direction)
                << screen.toStdString() << " in " << step.name.toStdString();
        }
        chooseLanguage(*app, QStringLiteral("en"));
    }

    // Closes everything above the first screen before the next one opens.
    void closeAll()
    {
        NamedRoutes::popToFirst(rootNavigator(*app));
        settle(*app);
    }

    // Where the navigation shows a page, if it does.
    std::optional<int> shownIndex(PageLabel label) const
    {
        const QList<NavigationItem> shown = app->selectors().homeState.value().navigationItems;
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i).label == label) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Shows a page of the navigation, as choosing it there does.
    void showPage(PageLabel label)
    {
        const std::optional<int> index = shownIndex(label);
        ASSERT_TRUE(index.has_value()) << Navigation::labelText(label).toStdString();
        app->controller().toPage(*index);
        EXPECT_TRUE(waitUntil([&] { return app->homePage()->pageView()->currentPage() != nullptr; }, 10000));
        settle(*app);
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel{QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {}};
    std::optional<Application> app;
    std::optional<QCoro::Task<void>> starting;
    QSet<QString> english;
    std::vector<LanguageStep> steps;
};

// Every page the navigation registers: those of the navigation are opened once each and kept,
// the switch comes while another is shown, and each is checked when it is shown again; those
// the navigation does not list are opened as pages of the window.
TEST_F(LanguageFollowReachTest, EveryRegisteredPageAndRouteFollowsALiveSwitch)
{
    const QList<NavigationItem> registered = app->navigation().getItems(true);
    ASSERT_FALSE(registered.isEmpty());
    for (const NavigationItem& item : registered) {
        if (shownIndex(item.label)) {
            showPage(item.label);
        }
    }
    chooseLanguage(*app, QStringLiteral("fa"));
    for (const NavigationItem& item : registered) {
        if (!shownIndex(item.label)) {
            continue;
        }
        showPage(item.label);
        const QStringList left = leftovers(english);
        EXPECT_TRUE(left.isEmpty()) << "page " << Navigation::labelText(item.label).toStdString()
                                    << " kept English after the switch to Persian:\n  "
                                    << left.join(QStringLiteral("\n  ")).toStdString();
    }
    chooseLanguage(*app, QStringLiteral("en"));
    Navigator* navigator = rootNavigator(*app);
    for (const NavigationItem& item : registered) {
        if (shownIndex(item.label)) {
            continue;
        }
        auto showing = navigator->pushPage((*item.fragment)(nullptr));
        expectFollows(QStringLiteral("page ") + Navigation::labelText(item.label));
        closeAll();
    }

    // The named routes, each over the first screen; a ticket's and a plan's page open the seeded
    // ticket and plan, the notice pop-up a notice of its own. The plan list is a page of the home
    // navigation, gone through with the pages above. Every name has a page.
    for (const QString& name : RouteNames::all()) {
        EXPECT_TRUE(app->routes().has(name)) << "no page for the route " << name.toStdString();
        if (!app->routes().has(name) || name == RouteNames::plans.name) {
            continue;
        }
        Route* before = navigator->topRoute();
        if (name == RouteNames::home.name) {
            // Home is the first screen: over a page of its own, going home closes that page.
            auto covering = push(app->routes(), RouteNames::tickets);
            ASSERT_TRUE(waitUntil([&] { return navigator->topRoute() != before; }, 10000));
            auto goingHome = app->routes().pushNamed(name);
            ASSERT_TRUE(waitUntil([&] { return navigator->topRoute() == before; }, 10000)) << name.toStdString();
            ASSERT_NE(app->homePage(), nullptr);
            EXPECT_TRUE(app->homePage()->isVisible());
            expectFollows(QStringLiteral("route ") + name);
            continue;
        }
        QVariant argument;
        if (name == RouteNames::ticketDetail.name || name == RouteNames::planDetail.name) {
            argument = qint64(1);
        } else if (name == RouteNames::notice.name) {
            argument = QVariant::fromValue(RouteNotice{std::nullopt, QStringLiteral("Maintenance tonight")});
        } else if (name == RouteNames::editor.name) {
            // The editor with no text and no owner, titled by the catalogue.
            argument = QVariant::fromValue(EditorRequest{});
        } else if (name == RouteNames::payment.name) {
            // An order the panel does not know: the page opens and tells of it.
            argument = QVariant::fromValue(OrdersRules::PaymentInputs{QStringLiteral("1"), std::nullopt, 100, 100});
        }
        auto pushing = app->routes().pushNamed(name, argument);
        // A plan's page opens once the plan has been fetched behind a progress dialog.
        const auto opened = [&] {
            Route* top = navigator->topRoute();
            return top != before &&
                (name != RouteNames::planDetail.name || top->content()->findChild<PlanDetailPage*>());
        };
        ASSERT_TRUE(waitUntil(opened, 10000)) << name.toStdString();
        expectFollows(QStringLiteral("route ") + name);
        closeAll();
    }
}

// The buying chain from a plan card: the plan's page, the pending order the panel holds a new
// one back for, the payment page and its waiting dialog; then the order list, the tickets' new
// ticket form and the notice centre.
TEST_F(LanguageFollowReachTest, TheBuyingAndSupportScreensFollowALiveSwitch)
{
    QWidget* window = app->window();
    // An order waiting for payment: the panel holds the next one back for it.
    ASSERT_FALSE(awaitTask(app->api().createOrder(2, QStringLiteral("month_price"), std::nullopt)).isEmpty());

    auto showingPlans = push(app->routes(), RouteNames::plans);
    auto* plans = test::shownChild<PlanListPage>(window);
    ASSERT_NE(plans, nullptr);
    PlanCard* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = plans->findChild<PlanCard*>(QStringLiteral("planCard2"))); }, 20000));
    expectFollows(QStringLiteral("plan list"));
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("buyButton")), Qt::LeftButton);
    auto* detail = test::shownChild<PlanDetailPage>(window, {}, 20000);
    ASSERT_NE(detail, nullptr);
    expectFollows(QStringLiteral("plan detail"));

    QTest::mouseClick(detail->findChild<QPushButton*>(QStringLiteral("buyNowButton")), Qt::LeftButton);
    auto* view = test::shownChild<QPushButton>(window, QStringLiteral("snackbarAction"), 20000);
    ASSERT_NE(view, nullptr) << "the panel refused the order for the pending one";
    view->click();
    auto* pending = test::shownChild<PendingOrderDialog>(window);
    ASSERT_NE(pending, nullptr);
    QPushButton* payNow = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QPushButton* button : pending->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->isEnabled() &&
                    button->objectName() == QStringLiteral("pendingPay")) {
                    payNow = button;
                }
            }
            return payNow != nullptr;
        },
        20000));
    expectFollows(QStringLiteral("pending-order dialog"));

    payNow->click();
    auto* payment = test::shownChild<PaymentPage>(window, {}, 20000);
    ASSERT_NE(payment, nullptr);
    auto* method = test::shownChild<QWidget>(payment, QStringLiteral("method1"), 20000);
    ASSERT_NE(method, nullptr);
    expectFollows(QStringLiteral("payment page"));
    // The method cards were made again in the new language and back.
    method = test::shownChild<QWidget>(payment, QStringLiteral("method1"));
    ASSERT_NE(method, nullptr);
    QTest::mouseClick(method, Qt::LeftButton);
    QTest::mouseClick(payment->findChild<QPushButton*>(QStringLiteral("payButton")), Qt::LeftButton);
    ASSERT_NE(test::shownChild<PaymentWaitDialog>(window, {}, 20000), nullptr);
    expectFollows(QStringLiteral("payment dialog"));
    closeAll();

    auto listingOrders = push(app->routes(), RouteNames::orders);
    auto* orders = test::shownChild<OrderListPage>(window);
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(test::shownChild<QPushButton>(orders, QStringLiteral("orderPay"), 20000), nullptr);
    expectFollows(QStringLiteral("order list"));
    closeAll();

    auto listing = push(app->routes(), RouteNames::tickets);
    auto* tickets = test::shownChild<TicketListPage>(window);
    ASSERT_NE(tickets, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tickets->bodyName() == QStringLiteral("list"); }, 20000));
    tickets->createButton()->click();
    ASSERT_NE(test::shownChild<CreateTicketDialog>(window), nullptr);
    expectFollows(QStringLiteral("new ticket form"));
    closeAll();

    auto listingNotices = push(app->routes(), RouteNames::noticeCenter);
    auto* notices = test::shownChild<NoticePage>(window);
    ASSERT_NE(notices, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !notices->cards().isEmpty(); }, 20000));
    expectFollows(QStringLiteral("notice centre"));
}

// A screen the application opens from the page it is on, and how to tell it is there.
struct OpenedScreen {
    QString name;
    std::function<bool()> open;
};

// The account centre's invitation codes and commission dialogs, opened from the account page,
// and the notice the dashboard pops up for the client and the notice centre it opens, each
// switched while it is open.
TEST_F(LanguageFollowReachTest, TheAccountScreensAndTheNoticePopUpFollowALiveSwitch)
{
    QWidget* window = app->window();
    // The account page, and on it the control a screen opens from.
    const auto accountControl = [&](const QString& name) -> QWidget* {
        showPage(PageLabel::profile);
        auto* account = test::shownChild<AccountPage>(window);
        if (!account) {
            return nullptr;
        }
        // The commission's buttons are under the user card, shown when the card is opened.
        auto* header = test::shownChild<QWidget>(account, QStringLiteral("userCardHeader"), 20000);
        if (header && !test::shownChild<QWidget>(account, QStringLiteral("userCardDetails"), 0)) {
            QTest::mouseClick(header, Qt::LeftButton);
        }
        return test::shownChild<QWidget>(account, name, 20000);
    };
    const auto clicks = [](QWidget* control) {
        if (control) {
            QTest::mouseClick(control, Qt::LeftButton);
        }
        return control != nullptr;
    };
    // From here on the panel holds one notice for the client, without a title: the pop-up and the
    // notice centre head it with a catalogue text.
    const Json notice{{"id", 3}, {"title", nullptr}, {"content", "Nodes restart tonight."}, {"show", 1},
        {"img_url", nullptr}, {"tags", Json::array({NoticeFilter::clientTag().toStdString()})},
        {"created_at", 1733300000}, {"updated_at", 1733300000}};
    panel.control(QStringLiteral("/control/fail"),
        Json{{"target", "GET /api/v1/user/notice/fetch"}, {"status", 200},
            {"body", Json{{"status", "success"}, {"data", Json::array({notice})}, {"total", 1}}}, {"times", -1}});
    const std::vector<OpenedScreen> screens{
        {QStringLiteral("invite codes page"),
            [&] {
                auto* entry = qobject_cast<ListItem*>(accountControl(QStringLiteral("inviteCodesEntry")));
                if (entry) {
                    entry->activate();
                }
                auto* page = test::shownChild<InviteCodePage>(window);
                return page && test::shownChild<PlainLabel>(page, QStringLiteral("inviteCode"), 20000);
            }},
        {QStringLiteral("transfer dialog"),
            [&] {
                return clicks(accountControl(QStringLiteral("transferButton"))) &&
                    test::shownChild<TransferDialog>(window);
            }},
        {QStringLiteral("withdraw dialog"),
            [&] {
                return clicks(accountControl(QStringLiteral("withdrawButton"))) &&
                    test::shownChild<QComboBox>(window, QStringLiteral("withdrawMethod"), 20000);
            }},
        // The dashboard looks for a notice to pop up each time it is shown again, until one has.
        {QStringLiteral("notice pop-up"),
            [&] {
                showPage(PageLabel::profile);
                showPage(PageLabel::dashboard);
                return test::shownChild<NoticeDialog>(window, {}, 20000) != nullptr;
            }},
        {QStringLiteral("notice centre"),
            [&] {
                showPage(PageLabel::dashboard);
                clicks(test::shownChild<QWidget>(window, QStringLiteral("noticeCenterAction")));
                auto* notices = test::shownChild<NoticePage>(window);
                return notices && waitUntil([&] { return !notices->cards().isEmpty(); }, 20000);
            }},
    };
    for (const OpenedScreen& screen : screens) {
        const bool opened = screen.open();
        EXPECT_TRUE(opened) << screen.name.toStdString() << " did not open";
        if (opened) {
            expectFollows(screen.name);
        }
        closeAll();
    }
}

#endif

}  // namespace
}  // namespace veskar
