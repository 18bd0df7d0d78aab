#pragma once
// The size a window opens at: large enough to show its controls and the first rows of its
// grids whole, never larger than the screen it opens on.
#include <QSize>

class QWidget;

namespace qvr {

// Resizes a window about to be shown to at least `wanted` and at least the size its layout
// asks for (every control whole; a grid that sizes to its contents, all its columns), within
// the free area of its screen less the border the window manager adds.
void OpenWhole(QWidget* window, QSize wanted = {});

}  // namespace qvr
