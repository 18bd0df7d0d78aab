#pragma once
// The size a window opens at: large enough to show its controls and the first rows of its
// grids whole, never larger than the screen it opens on; and its place, whole on that screen.
#include <QSize>

class QWidget;

namespace qvr {

// Resizes a window about to be shown to at least `wanted` and at least the size its layout
// asks for (every control whole; a grid that sizes to its contents, all its columns), within
// the free area of its screen less the border the window manager adds.
void OpenWhole(QWidget* window, QSize wanted = {});

// Places a window about to be shown in the middle of the free area of the screen the user
// works on (that of the program's active window, else its own), so that the whole window,
// border included, lies on it. Size it first (OpenWhole).
void OpenCentred(QWidget* window);

// Moves a shown window the least way that brings it, border included, whole onto the free
// area of its screen (as far as it fits); one already there stays where it is.
void KeepOnScreen(QWidget* window);

}  // namespace qvr
