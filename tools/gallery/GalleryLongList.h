#pragma once

class QWidget;

namespace veskar {

/// A long list of a few hundred live rows (titles of every length, ages, times, chips and a
/// close control), one of them selected.
QWidget* makeGalleryLongList();

}  // namespace veskar
