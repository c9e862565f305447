#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace veskar {

/// A text broken into the lines it takes within a width: wrapped at word boundaries (inside
/// a word only when it does not fit alone), hard line breaks and runs of spaces kept, at most
/// maxLines lines, the last one cut with an ellipsis when text remains.
class ElidedText {
public:
    /// maxLines 0: as many lines as the text needs.
    static ElidedText fit(const QString& text, const QFont& font, double width, int maxLines);

    const QStringList& lines() const { return m_lines; }
    bool isElided() const { return m_elided; }
    /// The width of the text on one line (hard breaks still break): the widest line.
    static double naturalWidth(const QString& text, const QFont& font);
    /// The height of n lines of the font.
    static double height(int lines, const QFont& font);

private:
    QStringList m_lines;
    bool m_elided = false;
};

}  // namespace veskar
