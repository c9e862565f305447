#pragma once

#include "widgets/LoadState.h"
#include "widgets/Themed.h"

#include <QWidget>

class QPushButton;
class QStackedLayout;

namespace veskar {

class IconView;
class PlainLabel;

/// One view at a time of a screen that loads panel data: a spinner, the failure's text with
/// Retry, the empty text, or the content. Its children are named after the screen: `<name>Loading`
/// (the spinner), `<name>Error` (the failure's text), `<name>Retry` and `<name>Empty` (the empty
/// text), so a test finds them by the screen's name.
class LoadStateView : public Themed<QWidget> {
    Q_OBJECT
public:
    using State = LoadState::Phase;

    /// How the empty view looks: one quiet line in a list's place, or a title (with an optional
    /// icon above and description below) for a screen that is nothing but its list.
    enum class EmptyLook { quiet, titled };

    /// The view takes the content.
    LoadStateView(const QString& name, QWidget* content, QWidget* parent = nullptr);

    /// Turns to `state`; the failure's text is shown when it is the error.
    void setState(State state, const QString& errorText = {});
    State state() const { return m_state; }

    /// The empty view's texts; the screen sets them again after a change of language.
    void setEmptyText(const QString& title, const QString& description = {});
    void setEmptyLook(EmptyLook look, const QString& icon = {});
    /// A heading over the failure's text, with the kit's error icon; none by default.
    void setErrorTitle(const QString& title);

    /// Puts `content` in the old content's place; the old one is deleted later (what asked for
    /// the change may be on it).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryClicked();

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    State m_state = State::loading;
    EmptyLook m_emptyLook = EmptyLook::quiet;
    QStackedLayout* m_stack;
    QWidget* m_errorBox;
    IconView* m_errorIcon;
    PlainLabel* m_errorTitle;
    PlainLabel* m_errorText;
    QPushButton* m_retry;
    QWidget* m_emptyBox;
    IconView* m_emptyIcon;
    PlainLabel* m_emptyTitle;
    PlainLabel* m_emptyDescription;
    QWidget* m_content;
};

}  // namespace veskar
