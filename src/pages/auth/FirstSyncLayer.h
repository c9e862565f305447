#pragma once

#include "pages/auth/RootView.h"
#include "widgets/Themed.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace veskar {

class AuthErrorBox;
class IconButton;

/// The modal layer over the window while the first synchronisation after a sign-in runs: a
/// card with its phase, a progress bar or the failure, and Logout and Retry.
class FirstSyncLayer : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit FirstSyncLayer(QWidget* parent = nullptr);

    void setView(const FirstSyncView& view);
    QString subtitle() const;
    QString errorText() const;
    QPushButton* logoutButton() const { return m_logout; }
    QPushButton* retryButton() const { return m_retry; }

signals:
    void logoutRequested();
    void retryRequested();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FirstSyncView m_view;
    QWidget* m_card;
    QLabel* m_badge;
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_progress;
    AuthErrorBox* m_error;
    QPushButton* m_logout;
    QPushButton* m_retry;
};

}  // namespace veskar
