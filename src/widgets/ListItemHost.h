#pragma once

#include "model/Enums.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace veskar {

/// What list rows need from the application to open their dialogs and sub-pages.
class ListItemHost {
public:
    /// The text input dialog of an input row.
    struct InputRequest {
        QString title;
        QString value;
        std::optional<QString> suffix;
        std::optional<QString> resetValue;  // the value the dialog's reset button restores
    };
    /// The choice dialog of an options row.
    struct OptionsRequest {
        QString title;
        QList<QVariant> options;
        QVariant value;
        std::function<QString(const QVariant&)> textBuilder;  // the label of an option
    };
    /// The sub-page of an open row.
    struct PageRequest {
        std::function<QWidget*()> body;  // the sub-page's content, made when opened
        QString title;
        std::optional<double> extendPageWidth;
        bool isBlur = false;
        bool isScaffold = false;
        std::function<QString()> titleOf;  // the title again after a change of language; none: it stays
    };

    virtual ~ListItemHost() = default;
    /// The submitted or reset text, or none when the dialog was dismissed.
    virtual QCoro::Task<std::optional<QString>> showInputDialog(InputRequest request) = 0;
    /// The chosen option, or none when the dialog was dismissed.
    virtual QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest request) = 0;
    virtual ViewMode viewMode() const = 0;
    /// Mobile view: the row grows into a full page.
    virtual void openContainer(QWidget* row, const PageRequest& request) = 0;
    /// Wider views: a side sheet.
    virtual void showExtendPage(const PageRequest& request) = 0;
};

}  // namespace veskar
