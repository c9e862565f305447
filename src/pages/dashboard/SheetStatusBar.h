#pragma once

#include "pages/dashboard/ProxySelectorRules.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace veskar {

class IconView;
class ProgressSpinner;

/// The node selection's status line: nothing, or a marker and the message on a band tinted in
/// the message's colour (green success, red error, blue progress or information).
class SheetStatusBar : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit SheetStatusBar(QWidget* parent = nullptr);

    void setMessage(const std::optional<ProxySelectorRules::MessageData>& message);
    const std::optional<ProxySelectorRules::MessageData>& message() const { return m_message; }
    QString text() const;

    /// The colour of a message kind.
    static QColor kindColor(int kind);

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ProxySelectorRules::MessageData> m_message;
    QLabel* m_marker;
    ProgressSpinner* m_spinner;
    QLabel* m_text;
};

}  // namespace veskar
