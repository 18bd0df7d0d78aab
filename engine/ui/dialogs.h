#pragma once
// Every message, question, file dialog and modal dialog of both programs opens through these
// functions, so that each one stands above the window the user acted in and never behind a
// window that stays on top.
//
// A dialog belongs to the window the user acted in: the program's active window (the one
// the click or key went to); while none is active (a dialog has just closed), the window the
// last dialog stood over; else the window of the widget the caller names. When the caller
// names a window that the first one keeps, that nearer window is taken. The dialog is
// parented to its window, so the window manager keeps it above it. A modal dialog blocks
// every window of the program, so it must not sit under any of them: it stays on top itself
// while any window of the program that is shown stays on top, and the window manager keeps it
// above all the program's windows, also after a click raises one of them.
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

namespace qvr {

// The window a dialog opened now belongs to; `from` is the widget the caller acts for (the
// window it lies in counts). Null when the program shows no window.
QWidget* DialogOwner(QWidget* from = nullptr);

// Follows which of the program's windows is active from now on, so that DialogOwner knows
// the window the user is in while the window manager moves the focus and none is active.
// Called as the program's windows are made; more calls change nothing.
void FollowTheActiveWindow();

// Runs a modal dialog above the window it belongs to and returns its result. A dialog kept
// by another window for later openings goes back to that window afterwards.
int RunModal(QDialog& dialog, QWidget* from = nullptr);

// Shows a window the user asked for where the user sees it: a minimised one comes back in
// the state it had before, a hidden one is shown, and it comes in front of the program's
// other windows with the keyboard. Every command that brings a window up goes through here.
void ShowInFront(QWidget* window);

// A message with an OK button.
void ShowMessageBox(QWidget* from, const QString& title, const QString& text,
                    QMessageBox::Icon icon = QMessageBox::Information);
// A question; the button chosen (Escape gives the escape button, or Cancel).
QMessageBox::StandardButton AskQuestionBox(
    QWidget* from, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// True when the question was answered Yes.
bool AskYesNo(QWidget* from, const QString& title, const QString& text);

// The file chosen in an open dialog; empty when cancelled. `start` is a folder or a file
// proposed in it; `filter` is a name filter list ("Text (*.txt);;All (*)").
QString AskOpenFile(QWidget* from, const QString& caption, const QString& start, const QString& filter);
// The file named in a save dialog (which asks before overwriting); empty when cancelled.
QString AskSaveFile(QWidget* from, const QString& caption, const QString& start, const QString& filter);

// A line of text typed into an input box; nothing when cancelled.
std::optional<QString> AskText(QWidget* from, const QString& title, const QString& label,
                               const QString& text = QString(),
                               QLineEdit::EchoMode echo = QLineEdit::Normal);
// An item picked from a list in an input box; nothing when cancelled.
std::optional<QString> AskItem(QWidget* from, const QString& title, const QString& label,
                               const QStringList& items, int current = 0, bool editable = false);
// A font chosen in the font dialog; nothing when cancelled.
std::optional<QFont> AskFont(QWidget* from, const QFont& initial, const QString& title = QString());
// A colour chosen in the colour dialog; nothing when cancelled.
std::optional<QColor> AskColour(QWidget* from, const QColor& initial);

}  // namespace qvr
