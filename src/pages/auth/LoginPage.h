#pragma once

#include "pages/auth/AuthContext.h"
#include "pages/auth/LoginChoice.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace veskar {

class AuthCard;
class AuthErrorBox;
class AuthField;
class AuthSubmitButton;
class LanguageMenuButton;
class LoginInfoPanel;
class ThemeMenuButton;

/// The sign-in screen: the e-mail and password form with "Remember me" and "Auto login",
/// links to registration and password reset, and the language and theme buttons in its top
/// left corner. Wider than 768 pixels it shows the information panel beside the form,
/// otherwise the form in a card on the primary colour.
class LoginPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit LoginPage(const AuthContext& context, QWidget* parent = nullptr);

    bool isWide() const { return m_wide; }
    AuthField* emailField() const { return m_email; }
    AuthField* passwordField() const { return m_password; }
    QCheckBox* rememberBox() const { return m_rememberBox; }
    QCheckBox* autoLoginBox() const { return m_autoLoginBox; }
    AuthSubmitButton* loginButton() const { return m_loginButton; }
    AuthErrorBox* errorBox() const { return m_error; }
    AuthCard* card() const { return m_card; }
    LanguageMenuButton* languageButton() const { return m_language; }
    ThemeMenuButton* themeButton() const { return m_theme; }
    bool credentialsLoaded() const { return m_credentialsLoaded; }

    /// The login action (the button, and Enter in the password field).
    QCoro::Task<> login();
    /// Fills the form from the stored account once; the page does it after its first frame.
    QCoro::Task<> loadSavedCredentials();

signals:
    void credentialsLoadFinished();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildWide();
    QScrollArea* buildNarrow();
    void retranslate();
    void placeLayout();
    void placeCornerButtons();
    bool validate();
    void setBusy(bool busy);
    void refreshBoxes();

    AuthContext m_context;
    LoginChoice m_choice;
    bool m_wide = false;
    bool m_placed = false;
    bool m_busy = false;
    bool m_credentialsLoaded = false;
    bool m_loadScheduled = false;

    QStackedLayout* m_stack;
    QWidget* m_form;
    QLabel* m_title;
    QLabel* m_welcome;
    AuthErrorBox* m_error;
    AuthField* m_email;
    AuthField* m_password;
    QCheckBox* m_rememberBox;
    QCheckBox* m_autoLoginBox;
    AuthSubmitButton* m_loginButton;
    QPushButton* m_registerLink;
    QPushButton* m_forgotLink;
    QWidget* m_wideView;
    LoginInfoPanel* m_info;
    QVBoxLayout* m_wideSlot;
    QScrollArea* m_narrowView;
    QLabel* m_narrowName;
    QLabel* m_narrowTagline;
    QLabel* m_narrowRights;
    AuthCard* m_card;
    LanguageMenuButton* m_language;
    ThemeMenuButton* m_theme;
};

}  // namespace veskar
