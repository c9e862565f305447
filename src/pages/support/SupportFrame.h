#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

class QWidget;

namespace veskar {

class ScreenServices;

/// What the support screens share of telling the user and reading the panel's answers.
namespace SupportFrame {

/// A snackbar over the page that holds `context`, on the error colour for a failure.
void tell(ScreenServices& services, QWidget* context, const QString& text, bool error);

/// What the panel made of a request it answers with true or false: refused (false) is not
/// accepted, and a failure is kept to be shown.
struct PanelAnswer {
    bool accepted = false;
    std::exception_ptr failure;
};
QCoro::Task<PanelAnswer> answerOf(QCoro::Task<bool> request);

}  // namespace SupportFrame

}  // namespace veskar
