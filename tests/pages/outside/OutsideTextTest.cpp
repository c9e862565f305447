// Texts from outside (a plan or node name from the panel or a profile, a panel's message, what
// the user typed) reach the screen as the characters they are: never read as markup, never
// made to load a picture, and cut only where the layout cuts them.
#include "pages/account/AccountPage.h"
#include "pages/account/AccountWorld.h"
#include "pages/account/InviteCodePage.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/backup/BackupPage.h"
#include "pages/backup/BackupWorld.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/ConnectionsWorld.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/dashboard/DashboardWorld.h"
#include "pages/dashboard/FakeDashboard.h"
#include "pages/dashboard/ProxySelector.h"
#include "pages/dashboard/UserSubscriptionCard.h"
#include "pages/logs/LogsPage.h"
#include "pages/logs/LogsWorld.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/OrdersWorld.h"
#include "pages/orders/PaymentPage.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanListPage.h"
#include "pages/plans/PlansWorld.h"
#include "pages/profiles/ProfilesListView.h"
#include "pages/profiles/ProfilesPage.h"
#include "pages/profiles/ProfilesWorld.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "pages/proxies/ProxiesWorld.h"
#include "pages/proxies/ProxyGroupView.h"
#include "pages/support/SupportWorld.h"
#include "pages/support/TicketCard.h"
#include "pages/support/TicketListPage.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "widgets/CommonScaffold.h"
#include "widgets/DialogHelper.h"
#include "widgets/EmojiText.h"
#include "widgets/FakeToastTimers.h"
#include "widgets/ListItem.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/MessageDialog.h"
#include "widgets/MessageItem.h"
#include "widgets/MessageStack.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/Snackbar.h"
#include "widgets/TooltipText.h"

#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QPaintEngine>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace veskar {
namespace {

// One text a careless widget would garble. `name` only labels the case in failure messages, while
// `text` is what a screen is given.
struct Hostile {
    const char* name;
    QString text;
};

const QList<Hostile>& hostileTexts()
{
    // Each entry goes wrong in its own way. Read as markup, the entity would show as "Tom &
    // Jerry", and the tags would vanish from the first two. The 5000 letters have no blank to wrap
    // at, so a layout must break inside the word or cut it. The lone surrogate is not valid UTF-16
    // and does not survive a trip through UTF-8.
    static const QList<Hostile> texts = {
        {"bold", QStringLiteral("<b>Std</b>")},
        {"local image", QStringLiteral("Standard <img src=\"file:///etc/hostname\"><b>Std</b>")},
        {"entity", QStringLiteral("Tom &amp; Jerry")},
        {"script end", QStringLiteral("</script><script>alert(1)</script>")},
        {"long word", QString(5000, QLatin1Char('W'))},
        {"right-to-left override", QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe")},
        {"lone surrogate", QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B")},
    };
    return texts;
}

/// What a screen shows for a text: the shown lines, and whether its layout cuts them. A
/// painted surface gives every text it painted: the text must be among them (`within`).
struct Shown {
    QStringList lines;
    // Allows the lines to end in an ellipsis after a beginning of the text. showsAsTyped() reads
    // it only when `within` is false.
    bool mayBeCut = false;
    // The lines hold other text as well, such as a price or a port, so the text is searched for
    // instead of compared as a whole.
    bool within = false;
};

/// A paint device that keeps the texts drawn on it instead of drawing them.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : m_size(size) { }
    // QPaintDevice asks for the engine in a const method but wants a pointer it can change, which
    // is why m_engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Millimetres at 96 dots per inch: 960 pixels are 10 inches, or 254 mm. This has to
            // agree with the 96 returned for the dpi metrics below, or fonts sized in points would
            // be measured on a different scale.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point number, so a ratio of 1 has to be returned
            // multiplied by Qt's own scale factor.
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Claims all features so that QPainter hands its calls straight to the engine instead of
    // emulating what is missing. Only text is kept; pixmaps and state changes are dropped.
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) { }
        // Has to answer true, or the painter would not become active and no text would arrive.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        // The base class would turn the text into shapes. Taking the item here keeps its
        // characters, after any eliding the widget did before it painted.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

/// Every text the widget and its children paint, in painting order.
Shown painted(QWidget* widget)
{
    TextRecorder recorder(widget->size());
    // Runs the real paint code of the widget and its children at the widget's present size, so the
    // layout has to be settled before the call. Text elided for that size arrives with its
    // ellipsis.
    widget->render(&recorder);
    return {recorder.texts(), true, true};
}

/// What a label shows: the text as set when it is plain, else what its markup renders to.
QString shownBy(const QLabel* label)
{
    // Follows QLabel's own choice: AutoText counts as markup only when Qt's guess says so. A label
    // left on AutoText therefore shows "<b>Std</b>" as "Std", and the comparison with the input
    // fails as it should.
    const bool rich = label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) {
        return label->text();
    }
    QTextDocument rendered;
    rendered.setHtml(label->text());
    return rendered.toPlainText();
}

/// What a tooltip text shows (a tooltip takes whatever looks like HTML for HTML).
QString shownByToolTip(const QString& tip)
{
    // The same guess QToolTip makes. A tip that was escaped and wrapped in tags renders back to
    // the original text, while a raw one loses its tags here and fails the comparison.
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument rendered;
    rendered.setHtml(tip);
    return rendered.toPlainText();
}

/// What a tab or button shows: one "&" marks a shortcut and is not shown, "&&" shows one.
QString shownByMnemonicText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and takes the next character as it is, so "a&&b" gives "a&b" and an
        // unescaped "Tom &amp; Jerry" gives "Tom amp; Jerry". An "&" at the very end has nothing
        // to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

// Keeps failure messages readable: 5000 letters become the first 60 followed by "...(5000)". Texts
// of up to 60 characters stay whole.
QString clipped(const QString& text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("...(") + QString::number(text.size()) + u')' : text;
}

/// The shown lines are the text itself, apart from where lines break (blanks may go there)
/// and, where the layout cuts, an ellipsis in place of the rest.
::testing::AssertionResult showsAsTyped(const Shown& shown, const QString& input)
{
    // Applied to both sides alike, so that a blank swallowed or a newline added by wrapping makes
    // no difference. The price is that a difference in blanks alone goes unnoticed.
    const auto squeezed = [&shown](QString text) {
        text.remove(QLatin1Char(' '));
        text.remove(QLatin1Char('\n'));
        if (shown.within) {
            // Painting hands the text over in runs of one direction and script, without the
            // marks that order them.
            text.removeIf([](QChar c) {
                // Drops the right-to-left override, which is a format character, and the lone
                // surrogate, whether it arrives as itself or as the replacement character. "A",
                // surrogate, "B" is then looked for as "AB".
                return c.category() == QChar::Other_Format || c.isSurrogate() || c == QChar::ReplacementCharacter;
            });
        }
        return text;
    };
    const QString lines = squeezed(shown.lines.join(QString()));
    const QString typed = squeezed(input);
    if (lines == typed) {
        return ::testing::AssertionSuccess();
    }
    const QChar ellipsis(0x2026);
    if (shown.within) {
        if (lines.contains(typed)) {
            return ::testing::AssertionSuccess();
        }
        // Cut: a beginning of the text right before an ellipsis.
        const qsizetype least = std::min<qsizetype>(3, typed.size());
        for (qsizetype at = lines.indexOf(ellipsis); at >= 0; at = lines.indexOf(ellipsis, at + 1)) {
            // Finds the longest beginning of the text that ends right at this ellipsis; no more
            // than `at` characters can stand before it. With "xStan…" and "Standard", `at` is 5:
            // "xStan" is not "Stand", so k drops to 4, where "Stan" matches and passes. If k falls
            // below `least`, the next ellipsis is tried.
            qsizetype k = std::min(at, typed.size());
            while (k >= least && lines.mid(at - k, k) != typed.left(k)) {
                --k;
            }
            if (k >= least) {
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "painted \"" << clipped(shown.lines.join(u'|')).toStdString() << "\"";
    }
    // Here the lines hold nothing but the text, so everything before the final ellipsis has to be
    // its beginning: "Stand…" passes for "Standard", "tand…" does not.
    if (shown.mayBeCut && lines.endsWith(ellipsis) && typed.startsWith(lines.chopped(1))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "shows \"" << clipped(shown.lines.join(u'|')).toStdString() << "\"";
}

/// The text of the tooltip `widget` shows when the pointer rests at `at`, if it shows one.
std::optional<QString> toolTipAt(QWidget* widget, QPoint at)
{
    QToolTip::hideText();
    // Sends the event Qt would send after the pointer has rested, so no mouse movement or delay is
    // needed. It carries the point both in the widget's and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &help);
    if (!QToolTip::isVisible()) {
        return std::nullopt;
    }
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

// Looks through all descendants by object name. Callers read the result straight away, so a label
// renamed in a page must be renamed in this file too.
QLabel* label(QWidget* in, const char* name)
{
    auto* found = in->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

/// One screen: shows the text where outside text goes and answers what it shows there.
struct Screen {
    const char* name;
    std::function<QList<Shown>(const QString&)> show;
};

QList<Shown> subscriptionCard(const QString& text)
{
    DashboardWorld w;
    w.subscription.plan.name = text;
    w.user.email = text;
    UserSubscriptionCard card(w.context);
    card.resize(420, 260);
    card.show();
    // The account arrives asynchronously. Before the content view is up, the labels don't hold the
    // text yet.
    if (!waitUntil([&] { return card.view() == UserSubscriptionCard::View::content; })) {
        ADD_FAILURE() << "the card did not show the account";
        return {};
    }
    QCoreApplication::processEvents();
    auto* email = card.findChild<TooltipText*>(QStringLiteral("emailText"));
    // The badge has to show the whole name, whereas the email line may be cut.
    QList<Shown> shown = {{{shownBy(label(&card, "planBadge"))}}, {email->shownLines(), true}};
    if (email->showsTooltip()) {
        const auto tip = toolTipAt(email, email->rect().center());
        shown.append({{tip ? shownByToolTip(*tip) : QStringLiteral("(no tooltip)")}});
    }
    return shown;
}

QList<Shown> nodeSelector(const QString& text)
{
    ScopedTheme scoped{instantRoutes()};
    ProxiesWorld w;
    w.setGroups({StateFixture::group(QStringLiteral("Proxy"), {text})});
    // The node is both the group's only member and its selected one, which makes its name the one
    // the selector's main line has to show.
    w.actions.updateCurrentSelectedMap(QStringLiteral("Proxy"), text);
    SubscriptionStatusNotifier status;
    FakeDashboard dashboard;
    ProxySelector::Services services(w.context(), dashboard);
    services.status = &status;
    // Declared after the status and the dashboard, so it is destroyed before them, while the
    // services given to the selector still exist.
    NavigatorWindow host(new QWidget, {420, 300});
    auto* selector = new ProxySelector(services);
    host.navigator.setRootPage(selector);
    QCoreApplication::processEvents();
    // The main line is recognised by its text, not by an object name. The comparison uses the full
    // text, while shownLines() gives what is left after the layout.
    for (const EmojiText* line : selector->findChildren<EmojiText*>()) {
        if (line->text() == selector->mainLineText()) {
            return {{line->shownLines(), true}};
        }
    }
    ADD_FAILURE() << "no main line";
    return {};
}

QList<Shown> proxiesView(const QString& text)
{
    ScopedTheme scoped{instantRoutes()};
    ProxiesWorld w;
    // The same text names the group and its node, so one call covers both the tab's title and the
    // node in the grid.
    w.setGroups({StateFixture::group(text, {text})});
    QMap<QString, double> positions;
    NavigatorWindow host(new QWidget, {600, 500});
    auto* view = new ProxiesTabFragment(w.context(), &positions, text);
    host.navigator.setRootPage(view);
    QCoreApplication::processEvents();
    // A tab bar treats "&" as a shortcut marker, so the title has to be set with each "&" doubled
    // to show as typed. It may be cut, whereas the node's name below is taken from the data and
    // must be whole.
    QList<Shown> shown = {{{shownByMnemonicText(view->tabBar()->tabText(0))}, true}};
    ProxyGroupView* grid = view->groupView(0);
    if (!grid || grid->shownProxies().isEmpty()) {
        ADD_FAILURE() << "no node shown";
        return shown;
    }
    shown.append({{grid->shownProxies().constFirst().name}});
    return shown;
}

// The rows of the long lists are painted as plain text from what the model holds.
QList<Shown> logsView(const QString& text)
{
    LogsWorld w;
    auto* page = new LogsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Logs"));
    scaffold.resize(600, 500);
    scaffold.show();
    w.addAndShow({Log(LogLevel::info, text)});
    const QList<LongListRow>& rows = page->body().model().rows();
    if (rows.isEmpty()) {
        ADD_FAILURE() << "no record shown";
        return {};
    }
    return {{{rows.constFirst().title}}};
}

QList<Shown> signInErrorBox(const QString& text)
{
    AuthErrorBox box(true);
    // A label's text and format can be read without showing it, so this box is neither shown nor
    // laid out.
    box.setText(text);
    return {{{shownBy(label(&box, "authErrorText"))}}};
}

QList<Shown> toast(const QString& text)
{
    ScopedTheme scoped{instantRoutes()};
    FakeToastTimers timers;
    auto* navigator = new Navigator;
    navigator->setRootPage(new QWidget);
    MessageStack stack(navigator, timers, MessageStack::Timing{450ms});
    stack.resize(800, 600);
    stack.show();
    stack.message(text);
    stack.setOffset(QPointF(80, 0));
    if (stack.items().isEmpty()) {
        ADD_FAILURE() << "no toast";
        return {};
    }
    return {{stack.items().constFirst()->lines(), true}};
}

QList<Shown> snackbar(const QString& text)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    Snackbar* bar = Snackbar::showOver(&host, {text, 4s, false, {}, {}});
    return {{{shownBy(label(bar, "snackbarText"))}}};
}

QList<Shown> messageDialog(const QString& text)
{
    MessageDialog dialog(text, text, true, std::nullopt);
    return {{{shownBy(label(&dialog, "dialogTitle"))}}, {{shownBy(label(&dialog, "dialogMessage"))}}};
}

QList<Shown> messageDialogOfTheKit(const QString& text)
{
    ScopedTheme scoped{instantRoutes()};
    Navigator navigator;
    navigator.setRootPage(new QWidget);
    navigator.resize(600, 400);
    navigator.show();
    DialogHelper::showMessageDialog(navigator.topPage()->content(), text, MessageIcon::error);
    return {{{shownBy(label(navigator.topRoute()->content(), "dialogMessage"))}}};
}

// The co_return is never reached, but it makes this function a coroutine: the exception is kept in
// the task and comes out when the task is awaited, not at the call. The message is taken by value
// so that it lives in the coroutine's own frame.
QCoro::Task<int> failingWith(QString message)
{
    throw std::runtime_error(message.toStdString());
    co_return 0;
}

QList<Shown> failureDialog(const QString& text)
{
    ScopedTheme scoped{instantRoutes()};
    Navigator navigator;
    auto* scaffold = new CommonScaffold(new QWidget, QStringLiteral("Home"));
    navigator.setRootPage(scaffold);
    navigator.resize(600, 400);
    navigator.show();
    QCoro::Task<int> failing = failingWith(text);
    // The text serves as the title too, which reaches the dialog as a QString without passing
    // through the exception's bytes.
    auto run = scaffold->loadingRun(std::move(failing), text);
    awaitTask(std::move(run));
    Route* dialog = navigator.topRoute();
    // Without a dialog the top route would be the home page, which has none of the labels read
    // below.
    if (!dialog || dialog->kind() != RouteKind::dialog) {
        ADD_FAILURE() << "no failure dialog";
        return {};
    }
    // The failure went through text bytes; only what survived that is asked for.
    const QString message = QString::fromStdString(text.toStdString());
    QList<Shown> shown = {{{shownBy(label(dialog->content(), "dialogTitle"))}}};
    // False for the lone surrogate, which UTF-8 can't carry and which comes back as a replacement
    // character. For that input only the title is compared; the other texts survive the trip and
    // are checked in both places.
    if (message == text) {
        shown.append({{shownBy(label(dialog->content(), "dialogMessage"))}});
    }
    return shown;
}

QList<Shown> accountCentre(const QString& text)
{
    AccountWorld w;
    w.user.email = text;
    w.subscription.plan.name = text;
    auto* page = new AccountPage(w.context);
    AccountHost host(page, {420, 760});
    settleAccount();
    // The plan's name appears in two places, and none of the three may be cut.
    return {{{shownBy(label(page, "accountEmail"))}}, {{shownBy(label(page, "planPill"))}},
        {{shownBy(label(page, "planName"))}}};
}

QList<Shown> inviteCodes(const QString& text)
{
    AccountWorld w;
    InviteCode code;
    code.code = text;
    w.invites.codes = {code};
    auto* page = new InviteCodePage(w.context);
    AccountHost host(page, {420, 760});
    settleAccount();
    return {{{shownBy(label(page, "inviteCode"))}}};
}

QList<Shown> planCards(const QString& text)
{
    PlansWorld w;
    Plan plan;
    plan.id = 1;
    plan.name = text;
    plan.prices.monthPrice = 1000;
    w.plans = {plan};
    PlanListPage page(w.context);
    page.resize(420, 700);
    page.show();
    if (!waitUntil([&] { return page.findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr; })) {
        ADD_FAILURE() << "no plan card";
        return {};
    }
    QCoreApplication::processEvents();
    // The card is judged by what it paints, which includes more than the name, so the name only
    // has to be found among the painted texts.
    return {painted(page.findChild<PlanCard*>(QStringLiteral("planCard1")))};
}

QList<Shown> paymentMethods(const QString& text)
{
    OrdersWorld w;
    PaymentMethod method;
    method.id = 1;
    method.name = text;
    w.methods = {method};
    Navigator navigator;
    auto* home = new QWidget;
    navigator.resize(800, 700);
    navigator.setRootPage(home);
    navigator.show();
    // The text is handed over as the coupon code as well, and is read back below from
    // "couponCodeValue".
    PaymentPage::open(home, w.context, {QStringLiteral("T1"), text, 1990, 1990});
    navigator.finishTransitions();
    if (!waitUntil([&] { return navigator.findChild<QWidget*>(QStringLiteral("method1")) != nullptr; })) {
        ADD_FAILURE() << "no payment method";
        return {};
    }
    QCoreApplication::processEvents();
    // Takes the first TooltipText inside the row of the method with id 1, so the method's name has
    // to stay the first one there.
    auto* name = navigator.findChild<QWidget*>(QStringLiteral("method1"))->findChild<TooltipText*>();
    return {{name->shownLines(), true}, {{shownBy(label(&navigator, "couponCodeValue"))}, true}};
}

QList<Shown> tickets(const QString& text)
{
    SupportWorld w;
    Ticket ticket;
    ticket.id = 1;
    ticket.subject = text;
    // The ticket's only message holds the text too, so the card's preview has to show it just as
    // the subject does.
    ticket.message = QList<TicketMessage>{{text, 1, false}};
    w.panel.tickets = {ticket};
    auto* page = new TicketListPage(w.context);
    w.window.setRootPage(page);
    w.window.show();
    w.settle();
    if (page->cards().isEmpty()) {
        ADD_FAILURE() << "no ticket";
        return {};
    }
    TicketCard* card = page->cards().constFirst();
    return {{{shownBy(label(card, "ticketSubject"))}}, {{shownBy(card->previewLabel())}}};
}

QList<Shown> orders(const QString& text)
{
    OrdersWorld w;
    Order order;
    // The trade number becomes part of the row's object name, "order_T1", which the wait below
    // looks for.
    order.tradeNo = QStringLiteral("T1");
    order.plan.name = text;
    w.orders = {order};
    Navigator navigator;
    navigator.resize(800, 700);
    auto* list = new OrderListPage(w.context);
    navigator.setRootPage(list);
    navigator.show();
    if (!waitUntil([&] { return list->findChild<QWidget*>(QStringLiteral("order_T1")) != nullptr; })) {
        ADD_FAILURE() << "no order";
        return {};
    }
    QCoreApplication::processEvents();
    auto* name = list->findChild<TooltipText*>(QStringLiteral("orderPlanName"));
    if (!name) {
        ADD_FAILURE() << "no plan name";
        return {};
    }
    return {{name->shownLines(), true}};
}

QList<Shown> profileCards(const QString& text)
{
    ProfilesWorld w;
    w.setProfiles({ProfilesWorld::file(QStringLiteral("p"), text)});
    ProfilesPage page(w.context);
    page.resize(600, 500);
    page.show();
    QCoreApplication::processEvents();
    auto* cards = page.findChild<ProfilesListView*>();
    if (!cards) {
        ADD_FAILURE() << "no profile list";
        return {};
    }
    // Renders the list's viewport, so only cards lying within the visible 600 by 500 page can be
    // found.
    return {painted(cards->viewport())};
}

// The live views' rows are painted from what the model holds: the host and the chain's nodes.
QList<Shown> connectionRows(const QString& text)
{
    ConnectionsWorld w;
    Connection c;
    c.id = QStringLiteral("c1");
    c.metadata.host = text;
    c.metadata.network = QStringLiteral("tcp");
    c.chains = {text};
    w.actions.current = QList<Connection>{c};
    auto* page = new ConnectionsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Connections"));
    scaffold.resize(600, 500);
    scaffold.show();
    // The rows are waited for only after a frame has been drawn by hand.
    w.frame.drawFrame();
    if (!waitUntil([&] { return !page->body().model().rows().isEmpty(); })) {
        ADD_FAILURE() << "no connection shown";
        return {};
    }
    const LongListRow& row = page->body().model().rows().constFirst();
    // The title holds the host between the network and the port.
    return {{{row.title}, false, true}, {{row.chips.value(0)}}};
}

QList<Shown> webDAVAccount(const QString& text)
{
    ScopedTheme scoped{instantRoutes()};
    BackupWorld w;
    w.f.providers->appDAVSetting.set(DAV{w.dav.origin(), text, QStringLiteral("pw"), QStringLiteral("backup.zip")});
    auto* page = new BackupPage(w.context);
    BackupWindow window(page);
    QCoreApplication::processEvents();
    auto* row = window.navigator.findChild<ListItem*>(QStringLiteral("accountRow"));
    if (!row) {
        ADD_FAILURE() << "no account row";
        return {};
    }
    // Only the row's tooltip is checked here, read as Qt would render it.
    return {{{shownByToolTip(row->toolTip())}}};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// A new screen needs only a function and a row here. The names have to stay distinct after the
// suite below turns them into test names.
const Screen kScreens[] = {
    {"subscription card", subscriptionCard},
    {"node selector", nodeSelector},
    {"proxies view", proxiesView},
    {"logs view", logsView},
    {"sign-in error box", signInErrorBox},
    {"toast", toast},
    {"snackbar", snackbar},
    {"message dialog", messageDialog},
    {"the kit's message dialog", messageDialogOfTheKit},
    {"failure dialog", failureDialog},
    {"account centre", accountCentre},
    {"invitation codes", inviteCodes},
    {"plan cards", planCards},
    {"payment methods", paymentMethods},
    {"tickets", tickets},
    {"orders", orders},
    {"profile cards", profileCards},
    {"connection rows", connectionRows},
    {"WebDAV account", webDAVAccount},
};

class OutsideTextTest : public ::testing::TestWithParam<Screen> {
protected:
    OutsideTextTest() { englishTexts(); }
};

TEST_P(OutsideTextTest, ShowsEveryHostileTextAsTyped)
{
    const Screen& screen = GetParam();
    for (const Hostile& hostile : hostileTexts()) {
        const QList<Shown> shown = screen.show(hostile.text);
        // An empty answer would leave the loop below with nothing to check, and the text would
        // pass unseen.
        EXPECT_FALSE(shown.isEmpty()) << hostile.name;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The place is the index in the list the screen returned: for the payment methods,
            // place 0 is the method's name and place 1 the coupon code. EXPECT lets the remaining
            // places and texts run after a failure.
            EXPECT_TRUE(showsAsTyped(shown[i], hostile.text)) << screen.name << ", place " << i << ": " << hostile.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OutsideTextTest, ::testing::ValuesIn(kScreens),
    [](const ::testing::TestParamInfo<Screen>& screen) {
        std::string name;
        for (const char* c = screen.param.name; *c; ++c) {
            // Test names may hold only letters, digits and underscores, so "the kit's message
            // dialog" becomes "the_kit_s_message_dialog". The cast is needed because std::isalnum
            // is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// The dashboard with a plan named in markup, light and dark, for a look: the badge shows the
// tags as text and no picture.
class OutsideTextScreenshotsTest : public ::testing::TestWithParam<Brightness> { };

TEST_P(OutsideTextScreenshotsTest, DashboardWithAPlanNamedInMarkup)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()));
    DashboardWorld w;
    w.subscription.plan.name = QStringLiteral("Standard <img src=\"file:///etc/hostname\"><b>Std</b> &amp;");
    w.makeReady();
    w.f.providers->currentPageLabel.set(PageLabel::dashboard);
    w.f.providers->viewWidth.set(1000);
    auto* page = new DashboardPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Home"));
    scaffold.resize(1000, 700);
    scaffold.show();
    // Stops the test here if the card never gets its content, since the picture would then show
    // the wrong state.
    ASSERT_TRUE(waitUntil([&] { return page->subscriptionCard()->view() == UserSubscriptionCard::View::content; }));
    // The condition is never true, so this simply lets events run until the timeout. The result is
    // ignored on purpose.
    waitUntil([] { return false; }, 400);  // the entrances settle
    EXPECT_EQ(page->subscriptionCard()->planText(), w.subscription.plan.name);
    // Gives each brightness its own file, so the second run doesn't overwrite the first.
    const char* suffix = GetParam() == Brightness::dark ? "-dark" : "-light";
    // The folder comes from the build as a string literal. It has to exist beforehand: saving
    // creates no folders, and a failed save fails the test.
    const QString path =
        QDir(QStringLiteral(VESKAR_OUTSIDE_TEXT_SCREENSHOTS))
            .filePath(QStringLiteral("dashboard-markup-plan") + QString::fromUtf8(suffix) + QStringLiteral(".png"));
    EXPECT_TRUE(scaffold.grab().save(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Brightness, OutsideTextScreenshotsTest,
    ::testing::Values(Brightness::light, Brightness::dark));

}  // namespace
}  // namespace veskar
