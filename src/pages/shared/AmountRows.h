#pragma once

#include "pages/shared/StatusTone.h"
#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

class QGridLayout;

namespace veskar {

/// Label and value rows of an order's amounts, the values at the end of each row, each value
/// in its tone; rebuilt whole when the rows change.
class AmountRows : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Row {
        QString name;  // the value's object name
        QString label;
        QString value;
        StatusTone tone = StatusTone::normal;
        bool bold = false;
        bool struck = false;  // struck through and dimmed
        bool large = false;
        bool divider = false;  // a line above the row
        bool operator==(const Row&) const = default;
    };

    explicit AmountRows(QWidget* parent = nullptr);
    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return m_rows; }

    /// The colour of a tone in the current theme.
    static QColor colourOf(const Theme& theme, StatusTone tone);

protected:
    void applyTheme() override;

private:
    void rebuild();

    QList<Row> m_rows;
    QGridLayout* m_grid;
};

}  // namespace veskar
