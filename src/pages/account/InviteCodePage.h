#pragma once

#include "pages/account/AccountRules.h"
#include "widgets/IconButton.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace veskar {

struct AccountContext;
class LoadedPage;

/// The user's invitation statistics and codes: creates a code (at most ten, one attempt every
/// few seconds) and copies one, as a whole invitation link where the configuration has one.
class InviteCodePage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit InviteCodePage(const AccountContext& context, QWidget* parent = nullptr);
    ~InviteCodePage() override;
    /// The page in its own title bar with its refresh button, ready to be pushed.
    static QWidget* framed(const AccountContext& context);

    /// The title bar's refresh button; the page's scaffold shows it.
    IconButton* refreshButton() const { return m_refresh; }

    QCoro::Task<void> fetchData();
    QCoro::Task<void> createInviteCode();
    QCoro::Task<void> copyInviteCode(QString code);

protected:
    void retranslate() override;

private:
    void startLoading();
    void endLoading();
    void showData();
    QWidget* makeStatsCard(const AccountRules::InviteStats& stats);
    QWidget* makeCodesCard(const QList<InviteCode>& codes);
    void snack(const QString& text);

    const AccountContext& m_context;
    std::optional<InviteCodeResponse> m_data;
    TapGuard m_createGuard;
    /// Made without a parent: the scaffold that shows the page takes it.
    QPointer<IconButton> m_refresh;
    LoadedPage* m_view;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listSlot;
};

}  // namespace veskar
