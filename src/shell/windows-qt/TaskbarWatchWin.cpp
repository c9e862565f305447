/*
 * Calls a function whenever Windows announces a newly created taskbar, after which tray icons have
 * to be added again. The filter joins the application's native event filters on construction, so
 * the application object must exist by then, and leaves them on destruction.
 */
#include "shell/TaskbarWatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <windows.h>

namespace veskar {
namespace {

class TaskbarFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    TaskbarFilter(QObject* owner, std::function<void()> created)
        : QObject(owner), m_message(RegisterWindowMessageW(L"TaskbarCreated")), m_created(std::move(created))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TaskbarFilter() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // Registering the message gives 0 on failure, which is also the number of WM_NULL; without
        // this check such messages would match.
        if (m_message != 0 && eventType == "windows_generic_MSG" &&
            static_cast<const MSG*>(message)->message == m_message) {
            m_created();
        }
        return false;
    }

private:
    UINT m_message;
    std::function<void()> m_created;
};

}  // namespace

void watchTaskbar(QObject* owner, std::function<void()> created)
{
    // Not kept here: the owner deletes it as its child.
    new TaskbarFilter(owner, std::move(created));
}

}  // namespace veskar
