#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace veskar {

/// The decisions of the QR scanner page.
namespace ScanRules {

/// The square codes are read in: centred in the window, its side the smaller of 0.67 of the
/// window's width and 400.
QRectF scanWindow(const QSizeF& windowSize);

/// One code the scanner read: its text, and whether the scanner takes it for a link.
struct Code {
    QString text;
    bool isUrl = false;
};

/// What one capture ends the page with: the first code's text when it is a web link, else
/// nothing. A capture without codes does not end the page.
struct Outcome {
    bool ends = false;
    std::optional<QString> result;
    bool operator==(const Outcome&) const = default;
};
Outcome handleCapture(const QList<Code>& codes);

enum class Torch { automatic, off, on, unavailable };
/// Whether the torch button takes presses.
bool torchEnabled(Torch torch);

}  // namespace ScanRules

}  // namespace veskar
