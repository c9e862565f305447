#include "pages/proxies/ProxiesTabFragment.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesRules.h"
#include "pages/proxies/ProxyGroupView.h"
#include "widgets/FlowLayout.h"
#include "widgets/FocusRing.h"
#include "widgets/IconButton.h"
#include "widgets/NullStatus.h"
#include "widgets/Route.h"
#include "widgets/SettingTextCard.h"
#include "widgets/Sheets.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {

namespace {

/// The shade under the more button: from the surface at 10% into the full surface towards the
/// button, at the line's end.
class TabsMoreShade : public Themed<QWidget> {
public:
    using Themed<QWidget>::Themed;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient fade = isRightToLeft() ? QLinearGradient(width(), 0, 0, 0) : QLinearGradient(0, 0, width(), 0);
        QColor start = theme().colorScheme().surface;
        start.setAlphaF(0.1);
        fade.setColorAt(0, start);
        fade.setColorAt(0.4, theme().colorScheme().surface);
        painter.fillRect(rect(), fade);
    }
};

/// The scroll area of the tabs: as wide as the tabs when there is room, narrower down to
/// nothing when there is not (it then scrolls).
class TabStripScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override { return widget() ? widget()->size() : QSize(); }
    QSize minimumSizeHint() const override { return {0, widget() ? widget()->height() : 0}; }
};

/// The group tabs: one Tab stop whose Left and Right keys switch groups; the current tab shows
/// the kit's focus ring instead of the style's own frame inside its label.
class GroupTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override
    {
        QTabBar::initStyleOption(option, tabIndex);
        option->state &= ~QStyle::State_HasFocus;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTabBar::paintEvent(event);
        const int current = currentIndex();
        if (current < 0) {
            return;
        }
        QPainter painter(this);
        const Theme& t = ThemeHost::of(this);
        FocusRing::paint(painter, *this, QRectF(tabRect(current)), t.tokens().radius.small, FocusRing::colour(t));
    }
};

/// A tab shows the group's name as it is: the tab bar takes an "&" for a shortcut mark, so
/// each is doubled, and the name itself is kept as the tab's data.
QString tabLabel(const QString& name)
{
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

ProxiesTabFragment::ProxiesTabFragment(const ProxiesContext& context, QMap<QString, double>* scrollPositions,
    std::optional<QString> initialGroupName, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_scrollPositions(scrollPositions),
      m_initialGroupName(std::move(initialGroupName)), m_tabs(new GroupTabBar), m_tabsScroll(new TabStripScroll(this)),
      m_pages(new QStackedWidget(this)), m_empty(new NullStatus(appLocalizations().nullProxies(), this)),
      m_more(new IconButton(QStringLiteral("chevron"), this)), m_moreShade(new TabsMoreShade(this))
{
    setObjectName(QStringLiteral("proxiesTab"));
    m_tabs->setObjectName(QStringLiteral("proxiesTabBar"));
    m_more->setToolTipText([] { return appLocalizations().proxyGroup(); });
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // The tabs keep their whole width inside a scroll area; the more button is the only control
    // beside them.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    // The tab bar itself is the Tab stop (its arrows switch groups), not the area around it.
    m_tabs->setFocusPolicy(Qt::TabFocus);
    m_tabsScroll->setObjectName(QStringLiteral("proxiesTabScroll"));
    m_tabsScroll->setFocusPolicy(Qt::NoFocus);
    m_tabsScroll->setFrameShape(QFrame::NoFrame);
    m_tabsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabsScroll->setWidgetResizable(false);
    m_tabsScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tabsScroll->setWidget(m_tabs);
    // Tab goes as the controls are read: the group tabs, the more button at their end, the grid.
    QWidget::setTabOrder(m_tabs, m_more);
    // The tabs lie on the sheet: neither the scroll area nor the bar paints a background.
    m_tabsScroll->viewport()->setAutoFillBackground(false);
    m_tabs->setAutoFillBackground(false);
    m_more->setObjectName(QStringLiteral("proxiesMoreButton"));
    m_more->setBoxSize(36);
    m_empty->setObjectName(QStringLiteral("proxiesEmpty"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 0, 16, 0);
    barLayout->addWidget(m_tabsScroll);
    barLayout->addStretch();
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_empty, 1);
    m_tabsRow = bar;

    connect(m_tabs, &QTabBar::currentChanged, this, &ProxiesTabFragment::onTab);
    connect(m_tabs, &QTabBar::currentChanged, this, &ProxiesTabFragment::showCurrentTab);
    connect(m_more, &QAbstractButton::clicked, this, &ProxiesTabFragment::showMoreMenu);
    const auto& state = m_context.selectors.proxiesSelectorState;
    connect(&state, &Watchable::changed, this, [this] { onState(m_context.selectors.proxiesSelectorState.value()); });
    onState(state.value());
    applyTheme();
}

ProxiesTabFragment::~ProxiesTabFragment() = default;

int ProxiesTabFragment::currentIndex() const
{
    return m_tabs->currentIndex();
}

ProxyGroupView* ProxiesTabFragment::groupView(int index) const
{
    if (index < 0 || index >= m_tabs->count()) {
        return nullptr;
    }
    return m_views.value(m_tabs->tabData(index).toString());
}

void ProxiesTabFragment::applyTheme()
{
    const Theme& t = theme();
    m_tabs->setFont(t.font(t.textTheme().titleSmall));
    const ColorScheme& s = t.colorScheme();
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; border: none; padding: 10px 12px; "
                       "color: %1; } QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
            .arg(s.onSurfaceVariant.name(), s.primary.name()));
    m_more->setIconName(m_context.providers.isMobileView() ? QStringLiteral("expand-more") : QStringLiteral("chevron"));
    updateOverflow();
}

void ProxiesTabFragment::onState(const ProxiesSelectorState& state)
{
    const bool keeps = ProxiesRules::keepsTabs(m_previous, state);
    const std::optional<ProxiesSelectorState> previous = std::exchange(m_previous, state);
    if (keeps) {
        if (previous->groupNames != state.groupNames) {
            relabelTabs(state.groupNames);
        }
        return;
    }
    rebuildTabs(state);
}

void ProxiesTabFragment::relabelTabs(const QStringList& names)
{
    m_building = true;
    for (int i = 0; i < names.size() && i < m_tabs->count(); ++i) {
        m_tabs->setTabText(i, tabLabel(names[i]));
        m_tabs->setTabData(i, names[i]);
    }
    m_building = false;
    onTab(m_tabs->currentIndex());
    updateOverflow();
}

void ProxiesTabFragment::rebuildTabs(const ProxiesSelectorState& state)
{
    m_building = true;
    while (m_tabs->count() > 0) {
        m_tabs->removeTab(0);
    }
    // Views of groups that are gone go with them; the others keep their state.
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (!state.groupNames.contains(it.key())) {
            delete it.value();
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& name : state.groupNames) {
        m_tabs->setTabData(m_tabs->addTab(tabLabel(name)), name);
    }
    const int start = ProxiesRules::startTab(state.groupNames, m_initialGroupName, state.currentGroupName);
    const bool empty = start < 0;
    m_empty->setVisible(empty);
    m_pages->setVisible(!empty);
    m_tabsRow->setVisible(!empty);
    if (!empty) {
        m_tabs->setCurrentIndex(start);
    }
    m_building = false;
    if (!empty) {
        onTab(start);
    }
    updateOverflow();
}

void ProxiesTabFragment::ensureView(int index)
{
    const QString name = m_tabs->tabData(index).toString();
    QPointer<ProxyGroupView>& view = m_views[name];
    if (!view) {
        std::optional<double> offset;
        if (m_scrollPositions && m_scrollPositions->contains(name)) {
            offset = m_scrollPositions->value(name);
        }
        QMap<QString, double>* positions = m_scrollPositions;
        view = new ProxyGroupView(m_context, name, offset, [positions, name](double value) {
            if (positions) {
                positions->insert(name, value);
            }
        });
        connect(view, &ProxyGroupView::proxyChosen, this, &ProxiesTabFragment::proxyChosen);
        m_pages->addWidget(view);
        QWidget::setTabOrder(m_more, view);
    }
    m_pages->setCurrentWidget(view);
}

void ProxiesTabFragment::onTab(int index)
{
    if (m_building || index < 0 || index >= m_tabs->count()) {
        return;
    }
    ensureView(index);
    const QList<Group> groups = m_context.selectors.currentGroupsState.value().value;
    if (index >= groups.size()) {
        return;
    }
    // After the frame, as a change of the current group rebuilds what watches it.
    const QString name = groups[index].name;
    ProxiesActions& actions = m_context.actions;
    QTimer::singleShot(0, this, [&actions, name] { actions.updateCurrentGroupName(name); });
}

void ProxiesTabFragment::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    updateOverflow();
}

void ProxiesTabFragment::changeEvent(QEvent* event)
{
    Themed<QWidget>::changeEvent(event);
    // The more button goes to the other end of the row.
    if (event->type() == QEvent::LayoutDirectionChange) {
        updateOverflow();
    }
}

void ProxiesTabFragment::updateOverflow()
{
    const int room = std::max(0, width() - 32);
    const QSize tabs = m_tabs->sizeHint();
    m_tabs->resize(tabs);
    m_tabsScroll->setFixedHeight(tabs.height());
    m_overflow = m_tabs->count() > 0 && tabs.width() > room;
    // Room for the more button at the right end while it shows.
    const int shown = std::max(0, room - (m_overflow ? m_more->sizeHint().width() + 16 : 0));
    m_tabsScroll->setMaximumWidth(std::min(shown, tabs.width()));
    m_tabsScroll->updateGeometry();
    m_more->setVisible(m_overflow);
    m_moreShade->setVisible(m_overflow);
    placeMoreButton();
    showCurrentTab();
}

void ProxiesTabFragment::showCurrentTab()
{
    const int index = m_tabs->currentIndex();
    if (index < 0) {
        return;
    }
    // Counted from the line's start, as the scroll area counts its offset.
    const QRect tab = QStyle::visualRect(layoutDirection(), m_tabs->rect(), m_tabs->tabRect(index));
    QScrollBar* sideways = m_tabsScroll->horizontalScrollBar();
    const int visible = m_tabsScroll->maximumWidth();
    int offset = sideways->value();
    if (tab.right() + 1 > offset + visible) {
        offset = tab.right() + 1 - visible;
    }
    if (tab.left() < offset) {
        offset = tab.left();
    }
    sideways->setValue(offset);
}

void ProxiesTabFragment::placeMoreButton()
{
    if (!m_overflow) {
        return;
    }
    const QRect bar = m_tabsRow->geometry();
    const int size = m_more->sizeHint().height();
    const int shadeWidth = size + 32;
    // At the line's end of the tab row.
    const bool rtl = isRightToLeft();
    m_moreShade->setGeometry(rtl ? bar.left() : bar.right() - shadeWidth + 1, bar.top(), shadeWidth, bar.height());
    m_more->setGeometry(rtl ? bar.left() + 8 : bar.right() - size - 8, bar.top() + (bar.height() - size) / 2, size,
        size);
    m_moreShade->raise();
    m_more->raise();
}

void ProxiesTabFragment::showMoreMenu()
{
    const ProxiesSelectorState state = m_context.selectors.proxiesSelectorState.value();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("proxyGroupMenu"));
    auto* flow = new FlowLayout(body, 8, 8);
    flow->setContentsMargins(16, 8, 16, 16);
    for (const QString& name : state.groupNames) {
        auto* card = new SettingTextCard(name, body);
        card->setObjectName(QStringLiteral("proxyGroupMenuItem"));
        card->setSelected(state.currentGroupName == name);
        flow->addWidget(card);
        connect(card, &QAbstractButton::clicked, this, [this, card, name] {
            const QStringList names = m_context.selectors.proxiesSelectorState.value().groupNames;
            const qsizetype at = names.indexOf(name);
            if (at < 0) {
                return;
            }
            m_tabs->setCurrentIndex(static_cast<int>(at));
            m_context.actions.updateCurrentGroupName(name);
            if (Route* route = Route::of(card)) {
                route->close();
            }
        });
    }
    Sheets::showSheet(this, body, appLocalizations().proxyGroup(), Sheets::SheetOptions{false, 380});
}

void ProxiesTabFragment::retranslate()
{
    m_empty->setLabel(appLocalizations().nullProxies());
}

}  // namespace veskar
