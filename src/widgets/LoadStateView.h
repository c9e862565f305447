#pragma once

#include "widgets/IconView.h"
#include "widgets/LoadState.h"
#include "widgets/PlainLabel.h"
#include "widgets/Themed.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QStackedLayout;

namespace veskar {

/// One view at a time of a screen that loads panel data: a spinner, the failure's text with
/// Retry, the empty text, or the content. Its children are named after the screen: `<name>Loading`
/// (the spinner), `<name>LoadingText`, `<name>Error` (the failure's text), `<name>Retry`,
/// `<name>Empty` (the empty text), `<name>EmptyAction` and `<name>Refreshing` (the small
/// indicator over content kept while it loads again), so a test finds them by the screen's name.
/// A load that lasts says that the server is slow to answer under its spinner.
class LoadStateView : public Themed<QWidget> {
    Q_OBJECT
public:
    using State = LoadState::Phase;

    /// How long a load runs before the view says that the server is slow.
    static constexpr std::chrono::milliseconds kSlowAfter{5000};

    /// How the empty view looks: one quiet line in a list's place, or a title (with an optional
    /// icon above and description below) for a screen that is nothing but its list.
    enum class EmptyLook { quiet, titled };
    /// Whether the loading, error and empty views are made once and kept (a page), or made when
    /// the view turns to them and let go when it turns away, so that a view showing its content
    /// holds only that (a card that stays on screen).
    enum class Bodies { kept, onDemand };

    /// The view takes the content.
    LoadStateView(const QString& name, QWidget* content, Bodies bodies = Bodies::kept, QWidget* parent = nullptr);

    /// Turns to `state`; the failure's text is shown when it is the error.
    void setState(State state, const QString& errorText = {});
    State state() const { return m_state; }

    /// The empty view's texts; the screen sets them again after a change of language.
    void setEmptyText(const QString& title, const QString& description = {});
    void setEmptyLook(EmptyLook look, const QString& icon = {});
    /// A button under the empty text that asks for the data again (as Retry does); none by default.
    void setEmptyAction(const QString& text);
    /// A heading over the failure's text, with the kit's error icon; none by default.
    void setErrorTitle(const QString& title);
    /// A line under the spinner; none by default.
    void setLoadingText(const QString& text);
    /// Whether a load that begins while the content is shown keeps it on screen, with a small
    /// indicator over its top, instead of turning to the spinner; off by default.
    void setKeepsContentWhileLoading(bool keeps);
    /// How long a load runs before the view says so (tests make it short).
    void setSlowAfter(std::chrono::milliseconds delay);
    /// Whether the content is on screen (also while it loads again, when it is kept).
    bool showsContent() const;

    /// Puts `content` in the old content's place; the old one is deleted later (what asked for
    /// the change may be on it).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    /// The Retry button; none while the error view is let go.
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryClicked();

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    QWidget* makeBody(State state);
    void showTexts();
    void placeRefreshing();
    void resizeEvent(QResizeEvent* event) override;

    const QString m_name;
    const Bodies m_bodies;
    State m_state = State::loading;
    EmptyLook m_emptyLook = EmptyLook::quiet;
    QString m_loadingText;
    QString m_errorTitleText;
    QString m_errorText;
    QString m_emptyTitleText;
    QString m_emptyDescriptionText;
    QString m_emptyIconName;
    QString m_emptyActionText;
    bool m_keepsContent = false;
    /// Whether the load under way has lasted past `m_slow`'s delay.
    bool m_slowShown = false;
    QTimer m_slow;

    QStackedLayout* m_stack;
    QWidget* m_content;
    /// The loading, error and empty views while they exist, by state.
    QPointer<QWidget> m_body[3];
    QPointer<PlainLabel> m_loadingLine;
    QPointer<IconView> m_errorIcon;
    QPointer<PlainLabel> m_errorTitle;
    QPointer<PlainLabel> m_errorLine;
    QPointer<QPushButton> m_retry;
    QPointer<IconView> m_emptyIcon;
    QPointer<PlainLabel> m_emptyTitle;
    QPointer<PlainLabel> m_emptyDescription;
    QPointer<QPushButton> m_emptyAction;
    /// Made when content is first kept while loading.
    QPointer<QWidget> m_refreshing;
};

}  // namespace veskar
