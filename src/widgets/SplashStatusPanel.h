#pragma once

#include "l10n/AppLocalizations.h"
#include "widgets/SplashStatus.h"
#include "widgets/Themed.h"

#include <QWidget>

class QPushButton;

namespace veskar {

class FlowLayout;
class ValueAnimation;

/// The status panel of the start-up screen: the title, the last progress lines (the newest
/// entering from below) and, after a failure, a wrapping row of Retry and Error details.
/// It draws on black in the dark form of the theme around it. The panel changes in place:
/// a new status keeps its buttons and its size follows its content at once.
class SplashStatusPanel : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit SplashStatusPanel(const AppLocalizations& texts, QWidget* parent = nullptr);

    void setStatus(const SplashStatus& status);
    const SplashStatus& status() const { return m_status; }
    /// Where each shown line is drawn (its text block, without the entrance's rise).
    QList<QRectF> lineRects() const;
    QRectF titleRect() const;
    /// The shown lines as drawn at the current width (cut ones end with an ellipsis).
    QStringList shownLines() const;
    ValueAnimation* lineEntrance() const { return m_lineEntrance; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* errorDetailsButton() const { return m_details; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void retryRequested();
    void errorDetailsRequested();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Block {
        QRectF rect;
        QStringList lines;
        QFont font;
        QColor color;
    };
    /// The title and the lines laid out at a width, from the top.
    QList<Block> blocks(int width) const;
    QFont font(int size, int weight) const;
    void placeButtons();

    AppLocalizations m_texts;
    SplashStatus m_status;
    QString m_lastLine;
    ValueAnimation* m_lineEntrance;
    QWidget* m_buttons;
    FlowLayout* m_buttonsLayout;
    QPushButton* m_retry;
    QPushButton* m_details;
};

}  // namespace veskar
