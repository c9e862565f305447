/*
 * Opens secondary content as a Route on the navigator around the caller's widget, with the form
 * chosen by view mode. The two awaited functions wrap the body in a SheetFrame, label the barrier
 * and wait on push, while showExtendPage wraps it in a CommonScaffold and returns the route at
 * once. The body belongs to the callee from the call on, so a path that finds no navigator deletes
 * it. Sheet routes are fully set up before they open; a full page's route is looked up only after
 * pushPage.
 */
#include "widgets/Sheets.h"

#include "l10n/CatalogueRuntime.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/SheetFrame.h"
#include "widgets/SubPage.h"

#include <QPointer>

namespace veskar {
namespace {

// What a screen reader says of the dimmed area around a sheet and of a tap on it, in the
// interface's language: not catalogue texts but the platform's own words, kept here.
struct ScrimTexts {
    const char16_t* locale;
    const char16_t* label;
    const char16_t* onTapHint;
};
// The first entry is also the fallback for a locale that matches none, so English has to stay at
// the front.
constexpr ScrimTexts kScrimTexts[] = {
    {u"en", u"Scrim", u"Close Bottom Sheet"},
    {u"fa", u"پوشش", u"بستن برگه پایینی"},
    {u"ja", u"スクリム", u"ボトムシートを閉じる"},
    {u"ko", u"스크림", u"하단 시트 닫기"},
    {u"ru", u"Затемнение", u"Закрыть нижнюю панель"},
    {u"vi", u"Lớp phủ", u"Đóng trang dưới cùng"},
    {u"zh_CN", u"遮罩", u"关闭底部面板"},
    {u"zh_TW", u"遮罩", u"關閉底部面板"},
    {u"zh_HK", u"遮罩", u"關閉底部面板"},
};

// Two passes over the table: "zh_TW" matches on its whole name, "en_US" only on the second pass as
// "en", and "fr_FR" on neither, which gives the English entry.
const ScrimTexts& scrimTexts()
{
    const QString current = CatalogueRuntime::instance().currentLocale();
    // The whole name first (the Chinese forms differ by country), then its language.
    for (const QString& name : {current, current.section(u'_', 0, 0)}) {
        for (const ScrimTexts& texts : kScrimTexts) {
            if (name == QStringView(texts.locale))
                return texts;
        }
    }
    return kScrimTexts[0];
}

void labelBarrier(Route& route)
{
    const ScrimTexts& texts = scrimTexts();
    route.setBarrierLabel(QString::fromUtf16(texts.label), QString::fromUtf16(texts.onTapHint));
}

// The back action (Escape) leaves a sub-page the way its own back or close control does, in
// either form: a page that asks before it goes (a form with changes) asks here too.
void leaveByOwnControl(Route& route, CommonScaffold* scaffold)
{
    // The route keeps the action, so the scaffold is held weakly: once it is destroyed the pointer
    // reads null and the action does nothing.
    QPointer<CommonScaffold> frame(scaffold);
    route.setBackAction([frame] {
        if (!frame) {
            return;
        }
        for (const QString& name : {QStringLiteral("backButton"), QStringLiteral("sheetCloseButton")}) {
            for (IconButton* control : frame->findChildren<IconButton*>(name)) {
                // Visibility is asked relative to the scaffold, so a control hidden inside it is
                // passed over even though it still exists. The loop returns right after the click,
                // because the click may already have closed the page.
                if (control->isVisibleTo(frame) && control->isEnabled()) {
                    control->click();
                    return;
                }
            }
        }
        // With no usable control there is nothing to ask through, so the route is closed directly.
        if (Route* own = Route::of(frame)) {
            own->close();
        }
    });
}

}  // namespace

QCoro::Task<std::optional<QVariant>> Sheets::showSheet(QWidget* context, QWidget* body, const QString& title,
    SheetOptions options)
{
    Navigator* navigator = SubPage::navigatorAround(context);
    if (!navigator) {
        // The body was handed over and no frame will ever own it, so it is freed here.
        delete body;
        co_return std::nullopt;
    }
    if (navigator->viewMode() != ViewMode::mobile)
        co_return co_await showModalSideSheet(context, body, title, options.width, options.isScrollControlled);
    auto* route = new Route(RouteKind::bottomSheet, new SheetFrame(SheetFrame::Form::bottom, body));
    labelBarrier(*route);
    route->setScrollControlled(options.isScrollControlled);
    co_return co_await navigator->push(route);
}

QCoro::Task<std::optional<QVariant>> Sheets::showModalSideSheet(QWidget* context, QWidget* body, const QString& title,
    int maxWidth, bool isScrollControlled)
{
    Navigator* navigator = SubPage::navigatorAround(context);
    if (!navigator) {
        delete body;
        co_return std::nullopt;
    }
    auto* route = new Route(RouteKind::sideSheet, new SheetFrame(SheetFrame::Form::side, body, title));
    labelBarrier(*route);
    route->setMaxWidth(maxWidth);
    route->setScrollControlled(isScrollControlled);
    co_return co_await navigator->push(route);
}

Route* Sheets::showExtendPage(QWidget* context, QWidget* body, const QString& title, ExtendPageOptions options)
{
    Navigator* navigator = SubPage::navigatorAround(context);
    if (!navigator) {
        delete body;
        return nullptr;
    }
    if (navigator->viewMode() == ViewMode::mobile) {
        // A full page: titled and left like every other sub-page.
        std::function<QString()> titleSource = options.titleSource;
        if (!titleSource) {
            // Captures the title by value, since the source is called after this function has
            // returned and the caller's string may be gone.
            titleSource = [title] {
                return title;
            };
        }
        auto* scaffold = SubPage::framed(body, std::move(titleSource));
        navigator->pushPage(scaffold);
        Route* page = Route::of(scaffold);
        // The back action needs the route, which is found through the scaffold once it has been
        // pushed; a null result is passed on to the caller.
        if (page) {
            leaveByOwnControl(*page, scaffold);
        }
        return page;
    }
    auto* scaffold = new CommonScaffold(body, title);
    scaffold->setTitleSource(options.titleSource);
    scaffold->setImplyLeading(options.isScaffold);
    if (!options.isScaffold) {
        auto* close = new IconButton(QStringLiteral("close"));
        // leaveByOwnControl finds the button by this name, so the two strings must stay the same.
        close->setObjectName(QStringLiteral("sheetCloseButton"));
        close->setBoxSize(scaffold->theme().tokens().sizes.titleBar);
        // The route is created further down, so the handler looks it up at the moment of the
        // click.
        QObject::connect(close, &IconButton::clicked, scaffold, [scaffold] {
            if (Route* route = Route::of(scaffold))
                route->close();
        });
        scaffold->setCloseAction(close);
    }
    auto* route = new Route(RouteKind::sideSheet, scaffold);
    route->setFixedWidth(options.width.value_or(300));
    // Black at 38 percent: 0.38 × 255 = 96.9, rounded to an alpha of 97.
    route->setBarrierColor(QColor(0, 0, 0, qRound(0.38 * 255)));
    route->setBlurBehind(options.isBlur);
    leaveByOwnControl(*route, scaffold);
    navigator->open(route);
    return route;
}

}  // namespace veskar
