#pragma once

#include "pages/support/ChatLoading.h"
#include "pages/support/ChatWebView.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;
class QPushButton;
class QStackedLayout;

namespace veskar {

class PlainLabel;
class ProgressSpinner;
class ValueAnimation;
struct CustomerServiceContext;

/// One chat in a web view: the page loads from its text under the vendor's origin, a cover
/// shows while it loads, an error panel with Retry when it failed, and up to three automatic
/// reloads follow a failure. At most 559 pixels wide, centred.
class ChatComponent : public Themed<QWidget>, private ChatHost {
    Q_OBJECT
public:
    struct Page {
        ChatWebViewPage chatPage;
        /// Whether the profile keeps a cache (the second vendor's does not).
        bool cache = true;
        bool whiteBackground = false;
    };

    ChatComponent(const CustomerServiceContext& context, Page page, QWidget* parent = nullptr);
    ~ChatComponent() override;

    const ChatLoading& loading() const { return *m_loading; }
    ChatWebView* view() const { return m_view.get(); }
    /// How many web views were made so far.
    int viewsMade() const { return m_viewsMade; }
    /// Whether the cover is shown or coming in (a fading-out cover no longer counts).
    bool showsCover() const;
    /// Ends a running fade of the cover at once.
    void finishCoverFade();
    bool showsErrorPanel() const;
    QString errorPanelText() const;
    QPushButton* retryButton() const { return m_retry; }

protected:
    void applyTheme() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isShown() const override { return m_alive; }
    void createView() override;
    bool reloadView() override;
    void stateChanged() override;
    void place();
    /// Fades the cover in or out; it lets taps through as soon as it starts to go.
    void showCover(bool shown);
    void paintCoverStep();

    const CustomerServiceContext& m_context;
    Page m_page;
    ChatWebView::Events m_events;
    QObject* m_profile = nullptr;
    std::unique_ptr<ChatWebView> m_view;
    int m_viewsMade = 0;
    bool m_alive = true;
    QWidget* m_area;
    QWidget* m_cover;
    bool m_coverWanted = false;
    ValueAnimation* m_coverFade;
    QGraphicsOpacityEffect* m_coverOpacity;
    ProgressSpinner* m_coverSpinner;
    PlainLabel* m_coverText;
    QWidget* m_errorPanel;
    PlainLabel* m_errorText;
    QPushButton* m_retry;
    std::unique_ptr<ChatLoading> m_loading;
};

}  // namespace veskar
