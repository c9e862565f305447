#pragma once

#include <QString>
#include <QTextOption>
#include <Qt>

class QPainter;
class QRectF;

namespace veskar {

class PlainLabel;

/// Text from outside (a node name, a notice's title, a plan, a profile, a ticket's subject)
/// painted by the kit reads in the direction of its own first strong letter, left to right
/// when it has none, whatever the layout's direction: a Latin "</script>" under a Persian
/// layout is not mirrored into "<script/>". Only the side it stands on follows the layout.
/// Every place of the kit that paints such a text itself goes through these functions.
namespace IsolatedText {

/// The direction the text reads in: its first strong letter's, left to right without one.
Qt::LayoutDirection directionOf(const QString& text);

/// The value, set into a sentence of another direction, in an isolate that reads in its own
/// direction: an address "@mail.com", a figure "0.6%" or a number beside Persian words keeps
/// its order instead of being turned round by its neighbours. The marks are invisible.
QString isolated(const QString& value);
/// The text without the marks isolated() adds.
QString withoutIsolates(QString text);
/// A caption and its value: "Priority：High" as the catalogue's languages write it; a caption
/// that reads right to left takes a colon and a space ("اولویت: بالا"), the full-width colon
/// of the other languages keeping its gap on the caption's side, and the value its own
/// direction.
QString captioned(const QString& caption, const QString& value);

/// Flags for QPainter::drawText: the alignment made absolute for the layout's direction
/// `side` (left meaning the leading side unless Qt::AlignAbsolute is set), and the reading
/// direction forced, as the painter would otherwise read the text in the layout's.
int drawFlags(Qt::LayoutDirection reading, Qt::Alignment alignment, Qt::LayoutDirection side);

/// A text option for a QTextLayout or QStaticText with the same alignment and direction.
QTextOption option(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection side);

/// Draws the text in the box, on the side the painter's layout direction gives the alignment.
/// `extraFlags` adds Qt::TextFlag values (single line, no clipping, word wrap).
void draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text, int extraFlags = 0);

/// Draws one line of a longer text, which reads in the whole text's direction `reading`
/// (a wrapped line of a Latin name is not turned round by a Persian word it starts with).
void drawLine(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& line,
    Qt::LayoutDirection reading, int extraFlags = 0);

/// Lays the label's text out in the text's own direction, whatever the window's: an English
/// message in a Persian window reads left to right with its full stop at its end and starts
/// on the left, a Persian one in an English window starts on the right. The label itself
/// still stands where its layout puts it. Called again whenever the label's text changes.
void followText(PlainLabel& label);

}  // namespace IsolatedText

}  // namespace veskar
