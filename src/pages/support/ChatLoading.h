#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <set>

namespace veskar {

class Scheduler;

/// What the chat's loading drives: the web view, and the cover and error panel over it.
class ChatHost {
public:
    virtual ~ChatHost() = default;
    /// Whether the chat component is still shown; a late call does nothing once it is not.
    virtual bool isShown() const = 0;
    /// Makes a new web view, which loads the chat page from its text.
    virtual void createView() = 0;
    /// Asks the current web view to load its page again; false when there is none or it failed.
    virtual bool reloadView() = 0;
    /// Shows the cover or the error panel as the state says.
    virtual void stateChanged() = 0;
};

/// The loading of one chat component: the cover while loading, the error panel on failure, and
/// up to three automatic reloads 1, 2 and 3 s after the first, second and third error since
/// the last load. An error ends the current page's chance: a "loaded" report it sends later
/// (the chat pages send one after 8 s whatever happened) does not lift the error; only a new
/// load, automatic or through Retry, can.
class ChatLoading {
public:
    enum class State { loading, loaded, error };
    struct Texts {
        QString loadingFailed;
        QString renderProcessGone;
    };

    /// The n-th automatic reload waits n times `retryUnit`.
    ChatLoading(ChatHost& host, Scheduler& scheduler, Texts texts,
        std::chrono::milliseconds retryUnit = std::chrono::seconds(1));
    ~ChatLoading();
    ChatLoading(const ChatLoading&) = delete;
    ChatLoading& operator=(const ChatLoading&) = delete;

    /// The texts of failures from now on (after a change of language); a failure already shown
    /// keeps its line until the next load.
    void setTexts(Texts texts) { m_texts = std::move(texts); }
    State state() const { return m_state; }
    std::optional<QString> errorText() const { return m_error; }
    /// The text the error panel shows.
    QString errorPanelText() const { return m_error.value_or(m_texts.loadingFailed); }
    int retryCount() const { return m_retryCount; }

    /// The first view; the component is about to be shown.
    void start();
    /// The page's `onLoad`.
    void onLoad();
    /// The page's `onError`, with its first argument's text when it had one.
    void onError(const std::optional<QString>& message);
    /// A load error of a frame; only the main frame's count.
    void onLoadError(bool mainFrame, const QString& description);
    /// An HTTP error status of a frame; only the main frame's count.
    void onHttpError(bool mainFrame, int status, const QString& reason);
    void onRenderProcessGone();
    /// The error panel's Retry: a new web view. The count of automatic reloads stays.
    void retry();

private:
    void handleError(const QString& message);
    void retryReload();
    void reload(bool hard);
    void set(State state, std::optional<QString> error);

    ChatHost& m_host;
    Scheduler& m_scheduler;
    Texts m_texts;
    std::chrono::milliseconds m_retryUnit;
    State m_state = State::loading;
    std::optional<QString> m_error;
    int m_retryCount = 0;
    /// Whether the page shown now may still report that it has loaded.
    bool m_awaitingLoad = false;
    std::set<unsigned long long> m_timers;
};

}  // namespace veskar
