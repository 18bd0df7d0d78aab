#pragma once
// What a user sees of the program's windows on a real desktop: the window manager's
// stacking order and where each window lies on the screen. Offscreen no window manager
// stacks windows, so these looks only mean something when the program runs on an X display
// with a window manager (the desktop test runs start one); elsewhere OnDesktop() is false.
#include <QtCore/QRect>
#include <QtGui/qwindowdefs.h>

#include <string>
#include <vector>

class QWidget;

namespace qvr::testing {

// True when the program shows its windows on an X display that a window manager runs.
bool OnDesktop();

// The program's windows as the window manager stacks them, bottom first (windows it does
// not manage, and those of other programs, left out).
std::vector<QWidget*> StackedWindows();

// Waits, running events, until the window manager has taken up the window (it stands in
// the stacking order, framed, and shown) and the window stands where the program placed it
// once framed. False when that does not happen within waitMs.
bool WaitUntilManaged(QWidget* window, int waitMs = 10000);

// Waits, running events, until the window manager has taken the window off the screen as
// minimised (iconic), as asked by showMinimized(); offscreen, until the window is minimised.
// False when that does not happen within waitMs.
bool WaitUntilMinimised(QWidget* window, int waitMs = 10000);

// Minimises the window as its title bar's button does, once the window manager has taken it
// up (before, it has no such button, and a window minimised then is one the window manager
// never heard of), and waits, running events, until it is off the screen. False when either
// does not happen within waitMs.
bool MinimiseByItsButton(QWidget* window, int waitMs = 10000);

// Whether the window manager holds the window minimised (iconic) now; offscreen, whether it
// is minimised.
bool HeldMinimised(QWidget* window);

// Whether the window manager stacks `upper` above `lower` (both stacked).
bool StackedAbove(QWidget* upper, QWidget* lower);

// Brings the window to the front with the focus as a user's click on it does, and waits,
// running events, until it has the focus. The window manager is asked as a task bar asks it,
// which it grants whatever it thinks of the program taking the focus from itself; a window
// the program raises itself may be left behind on a busy machine. False when the window is
// not active within waitMs; offscreen, the window is only raised and activated.
bool ClickToFront(QWidget* window, int waitMs = 10000);

// The windows stacked above `window` that cover part of it.
std::vector<QWidget*> WindowsOver(QWidget* window);

// The window's title bar as it stands on the screen: the strip of its border above its
// inside, with the window manager's buttons.
QRect TitleBarOnScreen(const QWidget* window);

// The windows kept on top of every other that lie over the window's title bar (none for a
// window kept on top itself).
std::vector<QWidget*> KeptOnTopOverTitleBar(QWidget* window);

// The windows stacked over the window that cover part of it and are not kept on top (modal
// dialogs left out): after a click on it, none may be left.
std::vector<QWidget*> PlainWindowsOver(QWidget* window);

// Moves the window a little and makes it larger, as a user drags its title bar and its
// corner, to a place where the program lets a window stand: whole on the free area of the
// screen, clear of the main window's menus and tool bars, its title bar clear of the windows
// kept on top. False when it does not stand there, as moved, within a while; a window with no
// such place near is left where it is.
bool MoveAsTheUserDoes(QWidget* window);

}  // namespace qvr::testing
