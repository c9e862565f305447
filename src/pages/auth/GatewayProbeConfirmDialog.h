#pragma once

#include "panel/GatewayEndpointManager.h"
#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;

namespace veskar {

class KeyValueRow;

/// Asks whether to probe the other panel endpoints after the main one failed, showing why
/// and whether the proxy is running. True: probe; false: not now; none: dismissed.
class GatewayProbeConfirmDialog : public DialogOf<bool> {
    Q_OBJECT
public:
    explicit GatewayProbeConfirmDialog(const GatewayProbePrompt& prompt, QWidget* parent = nullptr);

    KeyValueRow* modeRow() const { return m_mode; }
    KeyValueRow* reasonRow() const { return m_reason; }
    QPushButton* notNowButton() const { return m_notNow; }
    QPushButton* startButton() const { return m_start; }

    /// Opens the dialog over the window around `context`; a tap outside it dismisses it.
    static QCoro::Task<std::optional<bool>> show(QWidget& context, const GatewayProbePrompt& prompt);

private:
    KeyValueRow* m_mode;
    KeyValueRow* m_reason;
    QPushButton* m_notNow;
    QPushButton* m_start;
};

}  // namespace veskar
