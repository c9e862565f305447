#pragma once

#include <QStringList>

#include <memory>

class QThread;

namespace veskar {

/// Loads the system's font list, and the fallback families of the interface font, on a thread
/// of its own while the rest of start-up builds the window, so the first text the window lays
/// out does not wait for them. Qt keeps both in one database shared by all threads and guards it
/// itself; a thread that needs it meanwhile waits for the load instead of doing it again.
/// Made after the QApplication; its thread is waited for when it goes, so it never outlives it.
class FontWarmUp {
public:
    explicit FontWarmUp(const QStringList& families);
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    /// Returns once the fonts are loaded.
    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

}  // namespace veskar
