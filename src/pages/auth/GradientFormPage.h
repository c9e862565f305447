#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace veskar {

class AuthCard;
struct AuthContext;
class AuthErrorBox;
class AuthSubmitButton;
class IconButton;
class SendCodeButton;

/// The frame of the registration and password-reset pages: a diagonal gradient from the
/// primary to the secondary colour, a back arrow at the top, a white title and subtitle, and
/// the form in a card with the error box at its top and a "back to login" row at its end.
class GradientFormPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit GradientFormPage(QWidget* parent = nullptr);

    IconButton* backButton() const { return m_back; }
    AuthErrorBox* errorBox() const { return m_error; }
    AuthCard* card() const { return m_card; }
    QPushButton* backToLoginLink() const { return m_backLink; }

signals:
    /// The back arrow or the "back to login" link.
    void backRequested();

protected:
    /// The form's rows go here, between the error box and the "back to login" row.
    QVBoxLayout* formColumn() const { return m_formColumn; }
    void setHeadings(const QString& title, const QString& subtitle, const QString& backPrompt);
    void setError(const std::optional<QString>& text);
    /// The form's button and its e-mail code's send button, which a running request disables.
    void setControls(AuthSubmitButton* submit, SendCodeButton* send);
    void setBusy(bool busy);
    /// A request of the form runs; Enter waits for it as the disabled button does.
    bool isBusy() const;
    /// Asks the panel for an e-mail code for the address; an empty address shows
    /// `emptyMessage` instead. A sent code starts the send button's count-down.
    QCoro::Task<> sendCodeTo(const QString& email, const QString& emptyMessage, const AuthContext& context);
    /// The page's own view in place of the frame (a loading view), or the frame again.
    void showInstead(QWidget* view);
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IconButton* m_back;
    QWidget* m_frame;
    QWidget* m_instead = nullptr;
    QLabel* m_title;
    QLabel* m_subtitle;
    AuthCard* m_card;
    AuthErrorBox* m_error;
    QVBoxLayout* m_formColumn;
    QLabel* m_backPrompt;
    QPushButton* m_backLink;
    AuthSubmitButton* m_submit = nullptr;
    SendCodeButton* m_send = nullptr;
};

}  // namespace veskar
