#pragma once

#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;

namespace veskar {

class GrowingTextField;

/// Changes the download address of one geo-data file. Submit closes with the text as typed
/// (an empty field keeps the dialog open); reset, shown only when the address the dialog opened
/// with is not the default, closes with the default.
class UpdateGeoUrlFormDialog : public DialogOf<QString> {
    Q_OBJECT
public:
    UpdateGeoUrlFormDialog(const QString& title, const QString& current, std::optional<QString> defaultAddress,
        QWidget* parent = nullptr);

    /// Opens the dialog over the window around `context`: the new address, or none when it
    /// was dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* context, QString title, QString current,
        std::optional<QString> defaultAddress);

    GrowingTextField* field() const { return m_field; }
    /// None when the dialog shows no reset.
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* submitButton() const { return m_submit; }

protected:
    void retranslate() override;

private:
    GrowingTextField* m_field;
    std::optional<QString> m_default;
    QPushButton* m_reset = nullptr;
    QPushButton* m_submit;
};

}  // namespace veskar
