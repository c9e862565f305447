#include "widgets/Route.h"

#include "widgets/Navigator.h"

#include <QHash>
#include <QWidget>

namespace veskar {
namespace {

QHash<const QWidget*, Route*>& contents()
{
    static QHash<const QWidget*, Route*> map;
    return map;
}

}  // namespace

void RouteOutcome::finish(std::optional<QVariant> result)
{
    if (done)
        return;
    done = true;
    value = std::move(result);
    if (std::coroutine_handle<> handle = std::exchange(waiter, {}))
        handle.resume();
}

Route::Route(RouteKind kind, QWidget* content) : m_kind(kind), m_content(content), m_key(content)
{
    if (m_key)
        contents().insert(m_key, this);
}

Route::~Route()
{
    contents().remove(m_key);
    // Content that was shown belongs to its layer or navigator, which delete it; content
    // never pushed is the route's own.
    if (m_content && !m_content->parentWidget())
        delete m_content.data();
    // A route that goes away unclosed (its navigator was destroyed) counts as dismissed.
    m_outcome->finish(std::nullopt);
}

Route* Route::of(const QWidget* widget)
{
    const auto& map = contents();
    for (const QWidget* w = widget; w && !map.isEmpty(); w = w->parentWidget()) {
        if (Route* route = map.value(w))
            return route;
    }
    return nullptr;
}

Navigator* Route::navigator() const
{
    return static_cast<Navigator*>(m_navigator.data());
}

void Route::setAnchor(QPointF anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    emit anchorChanged();
}

void Route::setStatus(AnimationStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void Route::close(std::optional<QVariant> result)
{
    if (!isOpen())
        return;
    navigator()->closeRoute(this, std::move(result));
}

}  // namespace veskar
