/*
 * Shows snackbars through the screen services and turns a request's exception into a stored value.
 */
#include "pages/support/SupportFrame.h"

#include "widgets/ScreenServices.h"

namespace veskar {

void SupportFrame::tell(ScreenServices& services, QWidget* context, const QString& text, bool error)
{
    Snackbar::Options options;
    options.text = text;
    options.error = error;
    services.showSnackbar(context, std::move(options));
}

QCoro::Task<SupportFrame::PanelAnswer> SupportFrame::answerOf(QCoro::Task<bool> request)
{
    QCoro::Task<bool> asked = std::move(request);
    PanelAnswer answer;
    try {
        answer.accepted = co_await std::move(asked);
    } catch (...) {
        // The flag keeps its default false here, so the pointer alone tells a failure from a
        // refusal.
        answer.failure = std::current_exception();
    }
    co_return answer;
}

}  // namespace veskar
