#pragma once

#include "model/Profile.h"
#include "widgets/Themed.h"

#include <QWidget>

class QListWidget;

namespace veskar {

/// The reorder sheet's body: the profiles in a list whose rows are dragged by their handle
/// into a new order, and a confirm button that closes the sheet with the new order (a
/// `QList<Profile>`). The order is a working copy until then.
class ReorderProfiles : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ReorderProfiles(const QList<Profile>& profiles, QWidget* parent = nullptr);

    const QList<Profile>& profiles() const { return m_profiles; }
    /// A row dropped: `to` as a list that still holds the row reports it.
    void drop(int from, int to);

private:
    void rebuild();

    QList<Profile> m_profiles;
    QListWidget* m_list;
};

}  // namespace veskar

Q_DECLARE_METATYPE(QList<veskar::Profile>)
