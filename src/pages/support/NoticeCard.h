#pragma once

#include "pages/support/NoticeRules.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

class QPushButton;

namespace veskar {

class IconView;
class NoticeText;
class PlainLabel;
struct SupportContext;

/// One notice of the notice centre: its picture, a heading that opens and closes the card,
/// the date, and while open the content: a preview of bounded length, with a More button
/// opening the whole notice when the preview holds only its start.
class NoticeCard : public Themed<QWidget> {
    Q_OBJECT
public:
    /// The picture's height over the card's whole width.
    static constexpr int kPictureHeight = 180;

    NoticeCard(const SupportContext& context, NoticeRules::Card card, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    QWidget* heading() const { return m_heading; }
    /// None until the card first opens.
    NoticeText* text() const { return m_text; }
    /// Whether the picture is shown (false while loading, on failure, or without one).
    bool showsPicture() const { return !m_image.isNull(); }
    bool showsPicturePlaceholder() const;
    PlainLabel* dateLabel() const { return m_date; }
    /// None until the card first opens with a cut preview.
    QPushButton* moreButton() const { return m_more; }

signals:
    /// The heading was tapped.
    void toggled();
    /// More was pressed: the whole notice is asked for.
    void moreRequested();

protected:
    void applyTheme() override;
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> loadPicture(QString address);

    const SupportContext& m_context;
    NoticeRules::Card m_card;
    QWidget* m_picture = nullptr;
    IconView* m_placeholder = nullptr;
    QImage m_image;
    QWidget* m_heading;
    PlainLabel* m_title;
    IconView* m_chevron;
    PlainLabel* m_date = nullptr;
    NoticeText* m_text = nullptr;
    QPushButton* m_more = nullptr;
    bool m_expanded = false;
};

}  // namespace veskar
