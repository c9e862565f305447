#include "platform/Connectivity.h"

namespace veskar {

Connectivity::Connectivity(QStringList initial, QObject* parent) : QObject(parent), m_kinds(std::move(initial))
{ }

void Connectivity::publish(const QStringList& kinds)
{
    // Reachability and medium often change together; one change of the list is one notice.
    if (kinds == m_kinds) {
        return;
    }
    m_kinds = kinds;
    emit changed(m_kinds);
}

}  // namespace veskar
