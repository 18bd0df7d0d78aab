#include "engine/ui/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include "engine/ui/owned_window.h"

namespace qvr {

namespace {

// A window a user can see and act in: shown, not a menu, tool tip or splash picture.
bool IsUserWindow(const QWidget* w) {
  if (!w || !w->isWindow() || !w->isVisible() || qobject_cast<const QMenu*>(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// Whether w is `window` or lies in a window that `window` keeps (directly or further down).
bool KeptBy(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p == window) return true;
  return false;
}

// The window of `from`, or the nearest shown window above it when that one is hidden.
QWidget* ShownWindowOf(QWidget* from) {
  for (QWidget* w = from ? from->window() : nullptr; w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (IsUserWindow(w)) return w;
  return nullptr;
}

// Whether a shown window of the program other than `dialog` stays on top.
bool AnyWindowStaysOnTop(const QWidget* dialog) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != dialog && IsUserWindow(w) && KeptOnTop(w)) return true;
  return false;
}

// The window the last dialog run here stood over.
QPointer<QWidget>& LastOwner() {
  static QPointer<QWidget> owner;
  return owner;
}

// The window that was active last: while the window manager moves the focus (it takes it
// from a window and gives it back as it restacks or marks it), no window is, and the user
// is still in that one.
QPointer<QWidget>& LastActive() {
  static QPointer<QWidget> active;
  return active;
}

}  // namespace

void FollowTheActiveWindow() {
  static const bool following = [] {
    if (!qApp) return false;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focus) {
      if (!focus) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == focus && IsUserWindow(w)) LastActive() = w;
    });
    return true;
  }();
  (void)following;
}

QWidget* DialogOwner(QWidget* from) {
  // The user acted in the active window; a caller often knows only the main window.
  FollowTheActiveWindow();
  QWidget* owner = QApplication::activeWindow();
  // While the window manager moves the focus, no window is active: the user is still in the
  // one that was. Between a dialog's closing and the window manager's handing the focus
  // back, that is the window the dialog stood over.
  if (!IsUserWindow(owner)) owner = IsUserWindow(LastActive()) ? LastActive().data() : nullptr;
  if (!owner) owner = IsUserWindow(LastOwner()) ? LastOwner().data() : nullptr;
  // A window the caller names that lies in that window (one it keeps) is the nearer one.
  QWidget* named = ShownWindowOf(from);
  if (!owner || (named && named != owner && KeptBy(named, owner))) owner = named;
  // While a modal dialog runs, every other window is blocked: what opens now goes above it.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible() && (!owner || !KeptBy(owner, modal))) owner = modal;
  return owner;
}

int RunModal(QDialog& dialog, QWidget* from) {
  if (dialog.isVisible()) return dialog.exec();  // already up: its place stays
  QWidget* owner = DialogOwner(from ? from : dialog.parentWidget());
  if (owner && KeptBy(owner, &dialog)) owner = nullptr;
  const QPointer<QWidget> keptBy = dialog.parentWidget();
  const bool hadKeeper = keptBy != nullptr;
  const Qt::WindowFlags flags = dialog.windowFlags();
  Qt::WindowFlags running = flags;
  if (AnyWindowStaysOnTop(&dialog)) running |= Qt::WindowStaysOnTopHint;
  const bool moved = owner && owner != keptBy;
  if (moved) dialog.setParent(owner, running);
  else if (running != flags) dialog.setWindowFlags(running);

  if (owner) LastOwner() = owner;
  // Kept above every window of the program, which it blocks: a click into one of them (a
  // tool window that stays on top, as the generator) would otherwise raise that window over
  // it, and the next key would answer a dialog the user no longer sees.
  KeepAboveTheProgram(&dialog);
  const QPointer<QDialog> alive(&dialog);
  const int result = dialog.exec();
  if (!alive) return result;
  if (moved) {
    dialog.setParent(keptBy, flags);
    // Its keeper went while it ran: it would have gone with it.
    if (hadKeeper && !keptBy) dialog.deleteLater();
  } else if (running != flags) {
    dialog.setWindowFlags(flags);
  }
  return result;
}

void ShowInFront(QWidget* window) {
  if (!window) return;
  QWidget* w = window->window();
  // Left minimised, the window would seem not to have come at all.
  if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
}

void ShowMessageBox(QWidget* from, const QString& title, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, title, text, QMessageBox::Ok);
  RunModal(box, from);
}

QMessageBox::StandardButton AskQuestionBox(QWidget* from, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
  QMessageBox box(QMessageBox::Question, title, text, buttons);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  if (RunModal(box, from) == -1) return QMessageBox::Cancel;
  return box.standardButton(box.clickedButton());
}

bool AskYesNo(QWidget* from, const QString& title, const QString& text) {
  return AskQuestionBox(from, title, text) == QMessageBox::Yes;
}

namespace {

QString AskFile(QWidget* from, const QString& caption, const QString& start, const QString& filter, bool save) {
  QFileDialog dialog(nullptr, caption, start, filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (RunModal(dialog, from) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString AskOpenFile(QWidget* from, const QString& caption, const QString& start, const QString& filter) {
  return AskFile(from, caption, start, filter, false);
}

QString AskSaveFile(QWidget* from, const QString& caption, const QString& start, const QString& filter) {
  return AskFile(from, caption, start, filter, true);
}

std::optional<QString> AskText(QWidget* from, const QString& title, const QString& label, const QString& text,
                               QLineEdit::EchoMode echo) {
  QInputDialog dialog;
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setTextValue(text);
  dialog.setTextEchoMode(echo);
  if (RunModal(dialog, from) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> AskItem(QWidget* from, const QString& title, const QString& label, const QStringList& items,
                               int current, bool editable) {
  QInputDialog dialog;
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setComboBoxItems(items);
  dialog.setTextValue(items.value(current));
  dialog.setComboBoxEditable(editable);
  if (RunModal(dialog, from) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QFont> AskFont(QWidget* from, const QFont& initial, const QString& title) {
  QFontDialog dialog;
  dialog.setCurrentFont(initial);
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  if (RunModal(dialog, from) != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFont();
}

std::optional<QColor> AskColour(QWidget* from, const QColor& initial) {
  QColorDialog dialog;
  dialog.setCurrentColor(initial);
  if (RunModal(dialog, from) != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

}  // namespace qvr
