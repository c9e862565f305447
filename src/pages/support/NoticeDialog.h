#pragma once

#include "widgets/DialogSurface.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace veskar {

class IconButton;
class NoticeText;
class PlainLabel;
struct SupportContext;

/// One notice over the window: its title, a divider and its content, which scrolls, with a
/// round close button over the bottom-right corner. It has no other action.
class NoticeDialog : public DialogSurface {
    Q_OBJECT
public:
    /// A notice without a title (none) is headed with the catalogue's notice-centre text.
    NoticeDialog(const SupportContext& context, const std::optional<QString>& title, const QString& content,
        QWidget* parent = nullptr);

    /// Shows the dialog over the window around `context` (sized by that window) and completes
    /// when it has closed.
    static QCoro::Task<void> open(QWidget* context, const SupportContext& support, std::optional<QString> title,
        QString content);

    /// Takes its size from the window it is shown in.
    void fitTo(const QSize& window);
    QSize sizeHint() const override { return m_fit; }
    // The size follows the window, not the text: the text scrolls inside it.
    bool hasHeightForWidth() const override { return false; }

    PlainLabel* titleLabel() const { return m_title; }
    NoticeText* text() const { return m_text; }
    IconButton* closeButton() const { return m_close; }

protected:
    void applyTheme() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QString> m_heading;
    PlainLabel* m_title;
    QWidget* m_divider;
    NoticeText* m_text;
    IconButton* m_close;
    QSize m_fit;
};

}  // namespace veskar
