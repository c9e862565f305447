#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;

namespace veskar {

struct AccountContext;
class BusyButton;
class IconView;
class PlainLabel;

/// The gift-card entry of the support card: a header that opens a field and the redeem button.
class GiftCardBox : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit GiftCardBox(const AccountContext& context, QWidget* parent = nullptr);

signals:
    /// The panel took a card: the account's plan, traffic or balance may have changed.
    void redeemed();

protected:
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> redeem();
    void refresh();

    const AccountContext& m_context;
    bool m_expanded = false;
    bool m_busy = false;
    QWidget* m_header;
    PlainLabel* m_title;
    IconView* m_arrow;
    QWidget* m_body;
    QLineEdit* m_code;
    BusyButton* m_redeem;
};

}  // namespace veskar
