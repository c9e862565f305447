#include "widgets/CommonScaffold.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "widgets/ActionRow.h"
#include "widgets/CommonChip.h"
#include "widgets/FadeBox.h"
#include "widgets/FadeScaleBox.h"
#include "widgets/FlowLayout.h"
#include "widgets/IconButton.h"
#include "widgets/LoadingBar.h"
#include "widgets/LogicalMargins.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/ReleaseLater.h"
#include "widgets/TooltipText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The widgets of `list` that still exist.
QList<QWidget*> living(const QList<QPointer<QWidget>>& list)
{
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& w : list) {
        if (w)
            alive.append(w);
    }
    return alive;
}

// A scroll area's viewport margins are its own to read and set; the scaffold reaches them on
// the body's list through the members it inherits.
struct ViewportMargins : QAbstractScrollArea {
    static QMargins of(const QAbstractScrollArea* area) { return (area->*(&ViewportMargins::viewportMargins))(); }
    static void set(QAbstractScrollArea* area, const QMargins& margins)
    {
        using Setter = void (QAbstractScrollArea::*)(const QMargins&);
        (area->*(static_cast<Setter>(&ViewportMargins::setViewportMargins)))(margins);
    }
};

void take(QWidget* owner, QWidget* w)
{
    if (w && w->parentWidget() != owner)
        w->setParent(owner);
}

}  // namespace

CommonScaffold::CommonScaffold(QWidget* body, const QString& title, QWidget* parent)
    : Themed<QWidget>(parent), m_title(title), m_column(new QWidget(this)), m_columnLayout(new QVBoxLayout(m_column)),
      m_titleArea(new QWidget), m_titleBox(new FadeBox(nullptr, {}, m_titleArea)),
      m_fabBox(new FadeScaleBox(nullptr, {}, this))
{
    setObjectName(QStringLiteral("commonScaffold"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_column, 1);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    m_titleArea->setObjectName(QStringLiteral("titleArea"));
    m_columnLayout->addWidget(m_titleArea);
    m_fabBox->setObjectName(QStringLiteral("floatingButtonBox"));
    // A navigation bar coming or going changes the column and the title area without a resize
    // of the scaffold; the title bar and the floating button follow them.
    m_titleArea->installEventFilter(this);
    m_column->installEventFilter(this);
    // A floating button that changes its size (the start button widening into the run time)
    // asks its box for room; the box has no layout, so the scaffold gives it its new place.
    m_fabBox->installEventFilter(this);
    connect(m_titleBox, &ChildSwapBox::released, this, [](QWidget* old) { old->deleteLater(); });
    connect(m_fabBox, &ChildSwapBox::released, this, [this](QWidget* old) {
        if (old != m_fab)
            old->deleteLater();
    });
    setBody(body);
    applyTheme();
    rebuildTitleBar();
}

CommonScaffold::CommonScaffold(QWidget* body, std::function<QString()> titleSource, QWidget* parent)
    : CommonScaffold(body, titleSource ? titleSource() : QString(), parent)
{
    m_titleSource = std::move(titleSource);
}

CommonScaffold* CommonScaffold::open(QWidget* body, std::function<QString()> titleSource, std::function<void()> onBack)
{
    const QString title = titleSource ? titleSource() : QString();
    CommonScaffold* scaffold = open(body, title, std::move(onBack));
    scaffold->setTitleSource(std::move(titleSource));
    return scaffold;
}

CommonScaffold* CommonScaffold::open(QWidget* body, const QString& title, std::function<void()> onBack)
{
    auto* scaffold = new CommonScaffold(body, title);
    scaffold->setImplyLeading(false);
    auto* back = new IconButton(QStringLiteral("back"));
    back->setObjectName(QStringLiteral("backButton"));
    QObject::connect(back, &IconButton::clicked, scaffold, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    scaffold->setLeading(back);
    return scaffold;
}

CommonScaffold* CommonScaffold::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scaffold = qobject_cast<CommonScaffold*>(const_cast<QWidget*>(w)))
            return scaffold;
    }
    return nullptr;
}

void CommonScaffold::setBody(QWidget* body)
{
    if (body == m_body)
        return;
    delete m_body;
    m_body = body;
    if (m_body) {
        m_body->setObjectName(m_body->objectName().isEmpty() ? QStringLiteral("scaffoldBody") : m_body->objectName());
        // Below the title bar and the keyword strip, when there is one.
        const int above = m_columnLayout->indexOf(m_keywordStrip ? m_keywordStrip : m_titleArea);
        m_columnLayout->insertWidget(above + 1, m_body, 1);
    }
    m_fabBox->raise();
    leaveRoomForFab();
}

void CommonScaffold::setTitle(const QString& title)
{
    // A new title alone keeps what the page installed; only a new page clears it.
    if (title == m_title)
        return;
    m_title = title;
    rebuildTitleBar();
}

void CommonScaffold::setTitleSource(std::function<QString()> source)
{
    m_titleSource = std::move(source);
}

void CommonScaffold::retranslate()
{
    if (m_titleSource)
        setTitle(m_titleSource());
}

void CommonScaffold::setLeading(QWidget* leading)
{
    if (leading == m_leading)
        return;
    delete m_leading;
    m_leading = leading;
    take(this, leading);
    rebuildTitleBar();
}

void CommonScaffold::setActions(const QList<QWidget*>& actions)
{
    for (const QPointer<QWidget>& w : std::as_const(m_ownActions)) {
        if (w && !actions.contains(w.data()))
            w->deleteLater();
    }
    m_ownActions.clear();
    for (QWidget* w : actions) {
        take(this, w);
        m_ownActions.append(w);
    }
    rebuildTitleBar();
}

void CommonScaffold::setCloseAction(QWidget* close)
{
    if (close == m_closeAction) {
        return;
    }
    delete m_closeAction;
    m_closeAction = close;
    take(this, close);
    rebuildTitleBar();
}

void CommonScaffold::setImplyLeading(bool imply)
{
    m_implyLeading = imply;
    rebuildTitleBar();
}

void CommonScaffold::setBottomNavigationBar(QWidget* bar)
{
    if (bar == m_bottomBar)
        return;
    delete m_bottomBar;
    m_bottomBar = bar;
    if (bar) {
        m_columnLayout->addWidget(bar);
        bar->installEventFilter(this);
    }
    placeFab();
}

void CommonScaffold::setSideNavigationBar(QWidget* bar)
{
    if (bar == m_sideBar)
        return;
    delete m_sideBar;
    m_sideBar = bar;
    if (bar)
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, bar);
}

void CommonScaffold::setCurrentPage(const QObject* page)
{
    if (page == m_page)
        return;
    m_page = page;
    dropPageActions();
    m_onSearch = nullptr;
    m_searching = false;
    m_onKeywordsUpdate = nullptr;
    if (m_searchField) {
        const QSignalBlocker quiet(m_searchField);
        m_searchField->clear();
    }
    setFloatingActionButton(nullptr);
    if (!m_keywords.isEmpty()) {
        m_keywords.clear();
        rebuildKeywords();
    }
    rebuildTitleBar();
}

void CommonScaffold::dropPageActions()
{
    for (const QPointer<QWidget>& w : std::as_const(m_pageActions)) {
        if (w)
            w->deleteLater();
    }
    m_pageActions.clear();
}

void CommonScaffold::setPageActions(const QList<QWidget*>& actions)
{
    for (const QPointer<QWidget>& w : std::as_const(m_pageActions)) {
        if (w && !actions.contains(w.data()))
            w->deleteLater();
    }
    m_pageActions.clear();
    for (QWidget* w : actions) {
        take(this, w);
        m_pageActions.append(w);
    }
    rebuildTitleBar();
}

QList<QWidget*> CommonScaffold::pageActions() const
{
    return living(m_pageActions);
}

void CommonScaffold::setFloatingActionButton(QWidget* button)
{
    if (button == m_fab)
        return;
    m_fab = button;
    m_fabBox->setChild(button, button ? QString::number(reinterpret_cast<quintptr>(button)) : QString());
    placeFab();
    putFabAfterBody();
}

void CommonScaffold::setOnSearch(SearchHandler handler)
{
    m_onSearch = std::move(handler);
    if (!m_onSearch)
        m_searching = false;
    rebuildTitleBar();
}

void CommonScaffold::addKeyword(const QString& keyword)
{
    if (m_keywords.contains(keyword))
        return;
    m_keywords.append(keyword);
    rebuildKeywords();
}

void CommonScaffold::deleteKeyword(const QString& keyword)
{
    if (!m_keywords.removeOne(keyword))
        return;
    rebuildKeywords();
}

void CommonScaffold::startSearching()
{
    if (m_searching || !m_onSearch)
        return;
    m_searching = true;
    rebuildTitleBar();
    m_searchField->setFocus();
}

void CommonScaffold::clearSearch()
{
    if (!m_searchField || m_searchField->text().isEmpty()) {
        m_searching = false;
        rebuildTitleBar();
        return;
    }
    {
        const QSignalBlocker quiet(m_searchField);
        m_searchField->clear();
    }
    if (m_onSearch)
        m_onSearch(QString());
}

void CommonScaffold::exitSearching()
{
    if (m_searchField) {
        const QSignalBlocker quiet(m_searchField);
        m_searchField->clear();
    }
    if (m_onSearch)
        m_onSearch(QString());
    m_searching = false;
    rebuildTitleBar();
}

QList<QWidget*> CommonScaffold::shownActions() const
{
    return living(m_shownActions);
}

void CommonScaffold::beginRun()
{
    if (m_runs++ == 0) {
        // The bar exists only while something runs.
        m_loadingBar = new LoadingBar(m_titleArea);
        fitTitleBar();
        m_loadingBar->show();
        emit loadingChanged(true);
    }
}

void CommonScaffold::endRun(const std::exception_ptr& failure, const std::optional<QString>& title)
{
    if (failure) {
        // The dialog is shown, not awaited; the bar goes as it opens.
        showDialog(this,
            new MessageDialog(title.value_or(appLocalizations().tip()), FailureText::of(failure, QString()), true,
                std::nullopt));
    }
    if (--m_runs == 0) {
        delete m_loadingBar;
        m_loadingBar = nullptr;
        emit loadingChanged(false);
    }
}

QCoro::Task<bool> CommonScaffold::loadingRun(QCoro::Task<> task, std::optional<QString> title)
{
    QCoro::Task<bool> succeeded = [](QCoro::Task<> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task));
    QCoro::Task<std::optional<bool>> run = loadingRun(std::move(succeeded), std::move(title));
    const std::optional<bool> done = co_await std::move(run);
    co_return done.value_or(false);
}

void CommonScaffold::rebuildTitleBar()
{
    // What the scaffold keeps comes back out of the old bar before that one goes.
    if (m_searchField && !m_searching) {
        // The text of a search ends with it; the next search starts with a new field.
        releaseLater(m_searchField);
    }
    QList<QWidget*> kept{m_leading, m_searchField, m_closeAction};
    for (const auto* list : {&m_ownActions, &m_pageActions}) {
        for (const QPointer<QWidget>& w : *list)
            kept.append(w);
    }
    // A kept control with the focus (the close button a sheet opened on, before its page's
    // actions came) loses it while it is out of sight, and takes it back in the new bar.
    QPointer<QWidget> focused;
    for (QWidget* w : kept) {
        QWidget* now = QApplication::focusWidget();
        if (w && now && (w == now || w->isAncestorOf(now))) {
            focused = now;
        }
    }
    for (QWidget* w : kept) {
        if (w) {
            w->hide();
            w->setParent(this);
        }
    }
    QWidget* bar = m_searching ? searchBar() : normalBar();
    m_titleBox->setChild(bar, m_searching ? QStringLiteral("searching") : QStringLiteral("normal"));
    fitTitleBar();
    putTitleBarBeforeBody();
    QWidget* now = QApplication::focusWidget();
    const bool takenInBar = now && now != focused && bar->isAncestorOf(now);
    if (focused && focused->isVisible() && focused->isEnabled() && !takenInBar) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

// A bar or a keyword strip built after the body joins the end of the window's focus chain, so
// Tab would reach its controls only after the whole page below them. They sit above it and come
// first, in reading order: the title bar, then the keywords, then the body.
void CommonScaffold::putTitleBarBeforeBody()
{
    if (!m_body) {
        return;
    }
    const auto stopsIn = [this](const QWidget* area) {
        QList<QWidget*> stops;
        if (!area) {
            return stops;
        }
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (area->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                stops.append(w);
            }
        }
        return stops;
    };
    const QList<QWidget*> titleStops = stopsIn(m_titleArea);
    const QList<QWidget*> keywordStops = stopsIn(m_keywordStrip);
    const QList<QWidget*> bodyStops = stopsIn(m_body);
    if (titleStops.isEmpty() && keywordStops.isEmpty()) {
        return;
    }
    // The keywords follow the title bar's last stop; without one, they take the body's place.
    QWidget* anchor = titleStops.isEmpty() ? nullptr : titleStops.last();
    if (!anchor && !bodyStops.isEmpty()) {
        for (QWidget* w = bodyStops.first()->previousInFocusChain(); w && w != bodyStops.first();
             w = w->previousInFocusChain()) {
            if (keywordStops.contains(w) || bodyStops.contains(w)) {
                continue;
            }
            if (w->focusPolicy() != Qt::NoFocus) {
                anchor = w;
                break;
            }
        }
    }
    for (QWidget* stop : keywordStops + bodyStops) {
        if (anchor) {
            QWidget::setTabOrder(anchor, stop);
        }
        anchor = stop;
    }
    putFabAfterBody();
}

// The floating button floats over the end of the page and acts on all of it: Tab reaches it
// after the page's last control, not between the navigation and the title bar where it joined
// the chain when it was built.
void CommonScaffold::putFabAfterBody()
{
    if (!m_body || !m_fab) {
        return;
    }
    QWidget* last = nullptr;
    QList<QWidget*> fabStops;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) {
            continue;
        }
        if (m_body->isAncestorOf(w)) {
            last = w;
        } else if (m_fab == w || m_fab->isAncestorOf(w)) {
            fabStops.append(w);
        }
    }
    for (QWidget* stop : std::as_const(fabStops)) {
        if (last) {
            QWidget::setTabOrder(last, stop);
        }
        last = stop;
    }
}

QWidget* CommonScaffold::normalBar()
{
    const Theme& t = theme();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    auto* row = new QHBoxLayout(bar);
    LogicalMargins::set(row, {t.tokens().spacing.xs, 0, 0, 0});
    // No gap between the title and the actions: an action's box already has its room round
    // its icon, and a gap there would only cut the title short.
    row->setSpacing(0);
    QWidget* leading = m_leading;
    if (!leading && m_implyLeading) {
        Route* route = Route::of(this);
        Navigator* navigator = route ? route->navigator() : nullptr;
        const bool canLeave = navigator && navigator->routes().indexOf(route) > 0;
        if (canLeave) {
            auto* back = new IconButton(QStringLiteral("back"));
            back->setObjectName(QStringLiteral("backButton"));
            connect(back, &IconButton::clicked, this, [this] {
                if (Route* r = Route::of(this))
                    r->close();
            });
            leading = back;
        }
    }
    if (leading) {
        row->addWidget(leading);
        leading->show();
        row->addSpacing(t.tokens().spacing.xs);
    } else
        row->addSpacing(t.tokens().spacing.m);
    auto* title = new TooltipText(m_title, [](const Theme& theme) { return theme.textTheme().titleLarge; });
    title->setObjectName(QStringLiteral("scaffoldTitle"));
    // A sheet of 300 pixels is narrow for a long title: it takes two lines of a smaller style
    // before it is cut.
    title->setNarrowStyle([](const Theme& theme) { return theme.textTheme().titleMedium; }, 2);
    row->addWidget(title, 1);
    m_shownActions.clear();
    if (m_onSearch) {
        auto* search = new IconButton(QStringLiteral("search"));
        search->setObjectName(QStringLiteral("searchButton"));
        connect(search, &IconButton::clicked, this, &CommonScaffold::startSearching);
        m_shownActions.append(search);
    }
    const QList<QPointer<QWidget>>& actions = m_pageActions.isEmpty() ? m_ownActions : m_pageActions;
    for (const QPointer<QWidget>& a : actions) {
        if (a)
            m_shownActions.append(a);
    }
    auto* actionRow = new ActionRow;
    for (const QPointer<QWidget>& a : std::as_const(m_shownActions))
        actionRow->addAction(a);
    row->addWidget(actionRow);
    // A sheet's close control stands beside the row, not in it: the row scrolls sideways when
    // the page's actions are too many, and the way out of the sheet must stay in sight.
    if (m_closeAction) {
        m_shownActions.append(m_closeAction);
        row->addWidget(m_closeAction);
        m_closeAction->show();
    }
    row->addSpacing(t.tokens().spacing.s);  // the action row always ends with a gap
    return bar;
}

QWidget* CommonScaffold::searchBar()
{
    const Theme& t = theme();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("searchBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, t.isDark() ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white));
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    LogicalMargins::set(row, {t.tokens().spacing.xs, 0, 0, 0});
    auto* back = new IconButton(QStringLiteral("back"));
    back->setObjectName(QStringLiteral("exitSearchButton"));
    connect(back, &IconButton::clicked, this, &CommonScaffold::exitSearching);
    row->addWidget(back);
    if (!m_searchField) {
        m_searchField = new QLineEdit(this);
        m_searchField->setObjectName(QStringLiteral("searchField"));
        m_searchField->setFrame(false);
        connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (m_onSearch)
                m_onSearch(text);
        });
    }
    m_searchField->setPlaceholderText(appLocalizations().search());
    m_searchField->setFont(t.font(t.textTheme().titleLarge));
    row->addWidget(m_searchField, 1);
    m_searchField->show();
    auto* close = new IconButton(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("clearSearchButton"));
    connect(close, &IconButton::clicked, this, &CommonScaffold::clearSearch);
    row->addWidget(close);
    row->addSpacing(t.tokens().spacing.s);
    m_shownActions = {close};
    return bar;
}

void CommonScaffold::rebuildKeywords()
{
    if (m_keywords.isEmpty()) {
        // A chip of the strip may be the sender of the press that deleted the last keyword.
        if (m_keywordStrip)
            m_columnLayout->removeWidget(m_keywordStrip);
        releaseLater(m_keywordStrip);
    } else {
        if (!m_keywordStrip) {
            m_keywordStrip = new QWidget;
            m_keywordStrip->setObjectName(QStringLiteral("keywordStrip"));
            new FlowLayout(m_keywordStrip, 8, 8);
            m_columnLayout->insertWidget(m_columnLayout->indexOf(m_titleArea) + 1, m_keywordStrip);
            m_keywordStrip->show();
            applyTheme();
        }
        auto* flow = static_cast<FlowLayout*>(m_keywordStrip->layout());
        while (QLayoutItem* item = flow->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        for (const QString& keyword : std::as_const(m_keywords)) {
            auto* chip = new CommonChip(keyword, ChipType::delete_);
            chip->setObjectName(QStringLiteral("keywordChip"));
            connect(chip, &CommonChip::clicked, this, [this, keyword] { deleteKeyword(keyword); });
            flow->addWidget(chip);
        }
        putTitleBarBeforeBody();
    }
    emit keywordsChanged(m_keywords);
    // The page hears of the list after the frame, as it filters its view by it.
    QTimer::singleShot(0, this, [this, keywords = m_keywords] {
        if (m_onKeywordsUpdate)
            m_onKeywordsUpdate(keywords);
    });
}

void CommonScaffold::fitTitleBar()
{
    m_titleBox->setGeometry(m_titleArea->rect());
    if (!m_loadingBar)
        return;
    m_loadingBar->setGeometry(0, m_titleArea->height() - m_loadingBar->height(), m_titleArea->width(),
        m_loadingBar->height());
    m_loadingBar->raise();
}

void CommonScaffold::placeFab()
{
    const int margin = theme().tokens().spacing.l;
    const QSize hint = m_fabBox->sizeHint();
    const QRect column = m_column->geometry();
    int bottom = column.bottom() - margin;
    if (m_bottomBar && m_bottomBar->isVisible())
        bottom -= m_bottomBar->height();
    // At the end of the line: bottom right, or bottom left when the page reads right to left.
    const int x = isRightToLeft() ? column.left() + margin : column.right() - margin - hint.width() + 1;
    m_fabBox->setGeometry(x, bottom - hint.height() + 1, hint.width(), hint.height());
    m_fabBox->raise();
    leaveRoomForFab();
}

void CommonScaffold::leaveRoomForFab()
{
    // The page's view ends above the floating button, its height and its margins below and
    // above it: no item stands beneath the button, at rest or scrolled, and the last one
    // scrolls into sight above it (a focused control too, as the view brings it into sight).
    QAbstractScrollArea* area = scrollingArea();
    if (area != m_paddedArea) {
        if (m_paddedArea) {
            ViewportMargins::set(m_paddedArea, m_areaMargins);
        }
        m_paddedArea = area;
        if (area) {
            m_areaMargins = ViewportMargins::of(area);
        }
    }
    const int room = m_fab ? m_fabBox->sizeHint().height() + 2 * theme().tokens().spacing.l : 0;
    const QMargins below(0, 0, 0, room);
    if (area && ViewportMargins::of(area) != m_areaMargins + below) {
        ViewportMargins::set(area, m_areaMargins + below);
    }
}

// The scrolling area of the page that shows the floating button: the current page's first one
// when the body holds several pages, else the body's first scroll area or, failing that, list.
QAbstractScrollArea* CommonScaffold::scrollingArea() const
{
    if (!m_body) {
        return nullptr;
    }
    QList<QAbstractScrollArea*> areas;
    if (auto* own = qobject_cast<QAbstractScrollArea*>(m_body.data())) {
        areas.append(own);
    }
    areas += m_body->findChildren<QAbstractScrollArea*>();
    // The current page is only compared with, never read: it may be gone.
    const auto onPage = [this](const QWidget* w) {
        for (; w && w != m_body; w = w->parentWidget()) {
            if (w == m_page) {
                return true;
            }
        }
        return false;
    };
    const auto pick = [&areas](const auto& wanted) -> QAbstractScrollArea* {
        for (QAbstractScrollArea* area : areas) {
            if (qobject_cast<QScrollArea*>(area) && wanted(area)) {
                return area;
            }
        }
        for (QAbstractScrollArea* area : areas) {
            if (qobject_cast<QAbstractItemView*>(area) && wanted(area)) {
                return area;
            }
        }
        return nullptr;
    };
    if (QAbstractScrollArea* area = pick(onPage)) {
        return area;
    }
    return pick([](const QWidget*) { return true; });
}

void CommonScaffold::applyTheme()
{
    const ThemeTokens& tokens = theme().tokens();
    m_titleArea->setFixedHeight(tokens.sizes.titleBar);
    if (m_keywordStrip)
        m_keywordStrip->layout()->setContentsMargins(tokens.spacing.l, tokens.spacing.l, tokens.spacing.l,
            tokens.spacing.l);
}

void CommonScaffold::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    layout()->activate();
    fitTitleBar();
    placeFab();
}

void CommonScaffold::changeEvent(QEvent* event)
{
    Themed<QWidget>::changeEvent(event);
    // The floating button's corner follows the reading direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeFab();
}

bool CommonScaffold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool moved = type == QEvent::Resize || type == QEvent::Move;
    if (watched == m_titleArea && type == QEvent::Resize)
        fitTitleBar();
    else if ((watched == m_column && moved) || (watched == m_fabBox && type == QEvent::LayoutRequest) ||
        (watched == m_bottomBar && (moved || type == QEvent::Show || type == QEvent::Hide)))
        placeFab();
    return Themed<QWidget>::eventFilter(watched, event);
}

void CommonScaffold::paintEvent(QPaintEvent*)
{
    // A page is opaque in its own theme's surface, so the page beneath a pushed one stays
    // hidden and a dark page never shows the light colours of the window behind it.
    QPainter(this).fillRect(rect(), theme().colorScheme().surface);
}

void CommonScaffold::keyPressEvent(QKeyEvent* event)
{
    // While searching the back action leaves search mode and keeps the page.
    if (event->key() == Qt::Key_Escape && m_searching) {
        exitSearching();
        event->accept();
        return;
    }
    Themed<QWidget>::keyPressEvent(event);
}

void CommonScaffold::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    // Whether the page can be left is known once it stands in its route.
    if (!m_leading && m_implyLeading && !m_searching)
        rebuildTitleBar();
}

}  // namespace veskar
