#pragma once

#include "pages/support/ActionGuard.h"
#include "panel/Notice.h"
#include "widgets/BusyIconButton.h"
#include "widgets/LoadedPage.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;

namespace veskar {

class IconButton;
class NoticeCard;
class NoticeListView;
struct SupportContext;

/// The notice centre: every notice the panel marks for display, each a card that opens to
/// show its content (a bounded preview; More opens the whole notice in the notice dialog).
/// Only the cards in sight are built. It loads when made; refresh and Retry load again, but
/// not within 2 s of the last load's start.
class NoticePage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit NoticePage(const SupportContext& context, QWidget* parent = nullptr);
    ~NoticePage() override;

    /// Opens the notice centre as a page over the window around `context`.
    static QCoro::Task<void> open(QWidget* context, const SupportContext& support);

    /// The title bar's refresh action (a spinner while a load runs).
    QWidget* refreshAction() const { return m_refreshAction; }
    IconButton* refreshButton() const { return m_refresh; }
    /// The cards built now: those in sight, in list order.
    QList<NoticeCard*> cards() const;
    NoticeListView* list() const { return m_list; }
    QPushButton* retryButton() const { return m_view->retryButton(); }
    /// The body shown now: "loading", "error", "empty" or "list".
    QString bodyName() const;
    QString errorText() const { return m_view->errorReason(); }

    /// Loads the notices unless the last load began less than 2 s ago.
    QCoro::Task<> fetchNotices();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void openWhole(int index);
    /// Gives the list the focus while the route around the page holds it, so the keys that move
    /// through the notices (arrows, page keys, Home, End) reach the list without a click first.
    void focusList();

    const SupportContext& m_context;
    ActionGuard m_guard;

    LoadedPage* m_view;
    NoticeListView* m_list;
    QPointer<BusyIconButton> m_refreshAction;
    IconButton* m_refresh;
};

}  // namespace veskar
