#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace veskar {

class EditorPage;
class ScreenServices;

/// What the editor asks of whoever opened it about the text it edits.
class EditorActions {
public:
    virtual ~EditorActions() = default;
    /// Save was pressed with the current text; the page stays until the opener closes it with a
    /// text (`EditorPage::close`).
    virtual void save(EditorPage* page, QString text) = 0;
    /// The user leaves with the current text; true lets the page close.
    virtual QCoro::Task<bool> mayLeave(EditorPage* page, QString text) = 0;
};

/// What the editor page works with; everything outlives the page.
struct EditorContext {
    ScreenServices& services;
    /// The opener's saving and leaving; none: the page has no save button and leaves at once.
    EditorActions* actions = nullptr;
};

}  // namespace veskar
