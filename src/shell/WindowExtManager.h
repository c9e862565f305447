#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace veskar {

/// Told of what the system does around the window outside the window's own events.
class WindowExtListener {
public:
    virtual ~WindowExtListener() = default;
    /// The taskbar was created again (the shell restarted): the tray icon must be set again.
    virtual void onTaskbarCreated() = 0;
    /// The system asks the application to end (sign-out, shut-down).
    virtual void onShouldTerminate() = 0;
};

/// Hands the system's "taskbarCreated" and "shouldTerminate" calls to its listeners, in the
/// order they were added. The session manager's end request is one source; on Windows the
/// taskbar's re-creation message is another.
class WindowExtManager : public QObject {
    Q_OBJECT

public:
    explicit WindowExtManager(QObject* parent = nullptr);
    ~WindowExtManager() override;

    void addListener(WindowExtListener* listener);
    void removeListener(WindowExtListener* listener);

    /// One call by its method name; other names do nothing.
    void dispatch(const QString& method);

private:
    QList<WindowExtListener*> m_listeners;
};

}  // namespace veskar
