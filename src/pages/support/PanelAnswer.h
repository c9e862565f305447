#pragma once

#include <QCoro/QCoroTask>

#include <exception>

namespace veskar {

/// What the panel made of a request it answers with true or false: refused (false) is not
/// accepted, and a failure is kept to be shown.
struct PanelAnswer {
    bool accepted = false;
    std::exception_ptr failure;

    /// Waits for the request and keeps its failure instead of throwing it.
    static QCoro::Task<PanelAnswer> of(QCoro::Task<bool> request);
};

}  // namespace veskar
