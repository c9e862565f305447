#pragma once

#include "widgets/DialogOf.h"

#include <QList>

#include <optional>

class QAbstractButton;

namespace veskar {

/// The theme colour dialog of the sign-in page: a grid of the palette's colours with the
/// stored one marked. A tap finishes it with that colour (none for the default), Cancel
/// closes it without an answer.
class ThemeColorDialog : public DialogOf<std::optional<quint32>> {
    Q_OBJECT
public:
    ThemeColorDialog(const std::optional<quint32>& current, bool wide, QWidget* parent = nullptr);

    /// The palette's circles, in order.
    const QList<QAbstractButton*>& circles() const { return m_circles; }
    int markedIndex() const { return m_marked; }

private:
    QList<QAbstractButton*> m_circles;
    int m_marked;
};

}  // namespace veskar
