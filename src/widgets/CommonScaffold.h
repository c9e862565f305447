#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QLineEdit;
class QVBoxLayout;

namespace veskar {

class FadeBox;
class FadeScaleBox;
class LoadingBar;

/// The frame of every page: a title bar with a loading bar on its lower edge, a strip of
/// search keywords, the body, a floating button, and bottom or side navigation. The page
/// shown at the moment installs its title-bar actions, floating button and search handler
/// (see PageMixin); long tasks run under the loading bar with loadingRun.
class CommonScaffold : public Themed<QWidget> {
    Q_OBJECT
public:
    using SearchHandler = std::function<void(const QString& query)>;
    using KeywordsHandler = std::function<void(const QStringList& keywords)>;

    /// The scaffold takes the body.
    explicit CommonScaffold(QWidget* body = nullptr, const QString& title = {}, QWidget* parent = nullptr);
    /// Titled from the catalogue: the title is read from `titleSource` now and again after each
    /// change of language (see setTitleSource).
    CommonScaffold(QWidget* body, std::function<QString()> titleSource, QWidget* parent = nullptr);
    /// A sub-page: no automatic back control, a back arrow that runs onBack instead.
    static CommonScaffold* open(QWidget* body, const QString& title, std::function<void()> onBack);
    /// The same, titled from the catalogue.
    static CommonScaffold* open(QWidget* body, std::function<QString()> titleSource, std::function<void()> onBack);
    /// The nearest scaffold around the widget (its own included), or none.
    static CommonScaffold* of(const QWidget* widget);

    // The frame, set by whoever builds the scaffold. Widgets given become the scaffold's.
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    /// Where the title comes from when the language changes while the page is open; none: the
    /// title stays as set.
    void setTitleSource(std::function<QString()> source);
    void setLeading(QWidget* leading);
    /// The scaffold's own actions, shown while the page has installed none.
    void setActions(const QList<QWidget*>& actions);
    /// The control that closes a sheet the scaffold stands in: it stays at the end of the
    /// title bar whatever actions the page installs, as the sheet is left by it.
    void setCloseAction(QWidget* close);
    QWidget* closeAction() const { return m_closeAction; }
    /// Whether a back control shows when there is no leading control and the page can close.
    void setImplyLeading(bool imply);
    void setBottomNavigationBar(QWidget* bar);
    void setSideNavigationBar(QWidget* bar);

    // What the current page installs. The scaffold takes the widgets and deletes those it
    // drops.
    /// Tells the scaffold which page is current; a different page than before clears what
    /// the previous one installed (its actions, floating button, search and keywords).
    void setCurrentPage(const QObject* page);
    /// Empty brings back the scaffold's own actions; keeps the search handler and mode.
    void setPageActions(const QList<QWidget*>& actions);
    QList<QWidget*> pageActions() const;
    /// The same widget again changes nothing.
    void setFloatingActionButton(QWidget* button);
    QWidget* floatingActionButton() const { return m_fab; }
    /// None removes the search button.
    void setOnSearch(SearchHandler handler);
    bool hasSearch() const { return static_cast<bool>(m_onSearch); }
    void setOnKeywordsUpdate(KeywordsHandler handler) { m_onKeywordsUpdate = std::move(handler); }
    /// Appends the keyword unless an equal one is there (letter case counts).
    void addKeyword(const QString& keyword);
    void deleteKeyword(const QString& keyword);
    QStringList keywords() const { return m_keywords; }

    // Search mode.
    void startSearching();
    /// With text: empties it and tells the handler, staying in search mode; without text:
    /// leaves search mode.
    void clearSearch();
    /// Empties the text, tells the handler, and leaves search mode.
    void exitSearching();
    bool isSearching() const { return m_searching; }
    /// The search text's field, while searching.
    QLineEdit* searchField() const { return m_searchField; }

    /// The widgets of the title bar's action row, in order (the search button first when
    /// there is a search handler).
    QList<QWidget*> shownActions() const;

    /// Whether any run of loadingRun is still going.
    bool isLoading() const { return m_runs > 0; }
    /// Runs the task under the loading bar. A failure is not passed on: a dialog titled with
    /// the title (else the catalogue's "tip") shows its text, and the result is none. The bar
    /// stays while any run is still going.
    template<class T>
    QCoro::Task<std::optional<T>> loadingRun(QCoro::Task<T> task, std::optional<QString> title = std::nullopt);
    /// The same for a task without a result: whether it succeeded.
    QCoro::Task<bool> loadingRun(QCoro::Task<> task, std::optional<QString> title = std::nullopt);

signals:
    void loadingChanged(bool loading);
    void keywordsChanged(const QStringList& keywords);

protected:
    void applyTheme() override;
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void beginRun();
    void endRun(const std::exception_ptr& failure, const std::optional<QString>& title);
    void rebuildTitleBar();
    QWidget* normalBar();
    QWidget* searchBar();
    void rebuildKeywords();
    void placeFab();
    void leaveRoomForFab();
    QAbstractScrollArea* scrollingArea() const;
    void fitTitleBar();
    void putTitleBarBeforeBody();
    void putFabAfterBody();
    void dropPageActions();

    QString m_title;
    std::function<QString()> m_titleSource;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_leading;
    QList<QPointer<QWidget>> m_ownActions;
    QList<QPointer<QWidget>> m_pageActions;
    QPointer<QWidget> m_closeAction;
    bool m_implyLeading = true;
    QPointer<QWidget> m_bottomBar;
    QPointer<QWidget> m_sideBar;
    QPointer<QWidget> m_fab;
    // The scrolling area of the body whose view ends above the floating button, and its own
    // viewport margins without that room.
    QPointer<QAbstractScrollArea> m_paddedArea;
    QMargins m_areaMargins;
    const QObject* m_page = nullptr;
    SearchHandler m_onSearch;
    KeywordsHandler m_onKeywordsUpdate;
    QStringList m_keywords;
    bool m_searching = false;
    int m_runs = 0;
    QList<QPointer<QWidget>> m_shownActions;

    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QWidget* m_titleArea;
    FadeBox* m_titleBox;
    FadeScaleBox* m_fabBox;
    // Made when first needed and given back when no longer: the loading bar while a run goes,
    // the keyword strip while there are keywords, the search field while searching.
    LoadingBar* m_loadingBar = nullptr;
    QWidget* m_keywordStrip = nullptr;
    QLineEdit* m_searchField = nullptr;
};

template<class T>
QCoro::Task<std::optional<T>> CommonScaffold::loadingRun(QCoro::Task<T> task, std::optional<QString> title)
{
    QPointer<CommonScaffold> self(this);
    beginRun();
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->endRun(failure, title);
    co_return result;
}

}  // namespace veskar
