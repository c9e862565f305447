/*
 * Hands out Qt's single-shot timers from one shared object that holds no state.
 */
#include "widgets/ToastTimers.h"

#include <QTimer>

namespace veskar {
namespace {

class QtToastTimers final : public ToastTimers {
public:
    void start(std::chrono::milliseconds delay, QObject* owner, std::function<void()> fire) override
    {
        // With owner as context, Qt drops the callback once owner is destroyed.
        QTimer::singleShot(delay, owner, std::move(fire));
    }
};

}  // namespace

ToastTimers& ToastTimers::qt()
{
    static QtToastTimers timers;
    return timers;
}

}  // namespace veskar
