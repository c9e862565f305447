#pragma once

#include "widgets/Theme.h"

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class QScrollArea;

namespace veskar {

/// The plain behaviour: the row calls the item's onTap.
struct Delegate {};

struct SwitchDelegate {
    bool value = false;
    std::function<void(bool)> onChanged;
};

struct RadioDelegate {
    QVariant value;       // the value this row stands for
    QVariant groupValue;  // the value currently chosen
    std::function<void(std::optional<QVariant>)> onChanged;
};

struct OptionsDelegate {
    QList<QVariant> options;
    QString title;
    QVariant value;
    std::function<QString(const QVariant&)> textBuilder;
    std::function<void(std::optional<QVariant>)> onChanged;
};

struct InputDelegate {
    QString title;
    QString value;
    std::optional<QString> suffix;
    std::function<void(std::optional<QString>)> onChanged;
    std::optional<QString> resetValue;
};

struct OpenDelegate {
    std::function<QWidget*()> body;  // the sub-page's content, made when opened
    QString title;
    std::optional<double> extendPageWidth;
    bool isBlur = false;
    bool isScaffold = false;
};

using ListDelegate = std::variant<Delegate, SwitchDelegate, RadioDelegate, OptionsDelegate, InputDelegate, OpenDelegate>;

enum class ViewMode { mobile, laptop, desktop };

/// What a row needs from the application to open its dialogs and pages.
class ListItemHost {
public:
    virtual ~ListItemHost() = default;
    /// The submitted or reset text, or none when the dialog was dismissed.
    virtual QCoro::Task<std::optional<QString>> showInputDialog(InputDelegate delegate) = 0;
    /// The chosen option, or none when the dialog was dismissed.
    virtual QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsDelegate delegate) = 0;
    virtual ViewMode viewMode() const = 0;
    /// Mobile view: the row grows into a full page.
    virtual void openContainer(QWidget* row, const OpenDelegate& delegate) = 0;
    /// Wider views: a side sheet.
    virtual void showExtendPage(const OpenDelegate& delegate) = 0;
};

/// The row of every settings list; its behaviour comes from its delegate.
class ListItem : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QWidget* leading = nullptr;
        QWidget* title = nullptr;
        QWidget* subtitle = nullptr;
        std::optional<QMargins> padding;  // none: the form's default
        Qt::Alignment tileTitleAlignment = Qt::AlignVCenter;
        bool customRow = false;
        QWidget* trailing = nullptr;
        std::optional<int> horizontalTitleGap;
        std::function<void()> onTap;  // plain rows only
    };

    ListItem(Config config, ListDelegate delegate, const Theme& theme, ListItemHost* host = nullptr,
             QWidget* parent = nullptr);

    /// The default padding of a delegate's form.
    static QMargins defaultPadding(const ListDelegate& delegate);
    /// A title label in the theme's body-large style.
    static QWidget* titleLabel(const QString& text, const Theme& theme);
    static QWidget* subtitleLabel(const QString& text, const Theme& theme);

    const ListDelegate& delegate() const { return m_delegate; }
    /// The row's tap action (what a click anywhere outside its controls does).
    void tap();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void build(QWidget* delegateLeading, QWidget* delegateTrailing);

    Config m_config;
    ListDelegate m_delegate;
    Theme m_theme;
    ListItemHost* m_host;
    bool m_pressed = false;
    bool m_hovered = false;
};

/// The title row of a section: one line in the primary colour, with a tooltip when cut.
class ListHeader : public QWidget {
    Q_OBJECT
public:
    ListHeader(const QString& title, const Theme& theme, QWidget* parent = nullptr);
};

/// A thin divider line between rows.
class ListDivider : public QWidget {
    Q_OBJECT
public:
    explicit ListDivider(const Theme& theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

struct IterableExt {
    /// The widgets with a divider between every two neighbours.
    static QList<QWidget*> separated(const QList<QWidget*>& items, const Theme& theme);
};

/// The rows as a section: a header when there are rows and a title, then the rows with
/// dividers between them. No rows: nothing, not even the header.
QList<QWidget*> generateSection(const QList<QWidget*>& items, const std::optional<QString>& title, const Theme& theme);
/// A vertically scrolling list of the widgets with 16 pixels below the last one.
QScrollArea* generateListView(const QList<QWidget*>& items);

}  // namespace veskar
