/*
 * Creates the settings windows once per main window, hooks them into the designer state and the
 * main window, and adds their menu entries. A hidden child object, found by its object name, keeps
 * the created parts. A second install therefore returns the same windows, and removal knows what
 * to delete. The Options hooks call back into the main window to zoom, redraw the page and repaint
 * objects. The design-replaced and selection-changed callbacks refresh the Options and Extras
 * windows through guarded pointers, so they do nothing once those windows are gone.
 */
#include "designer/editors/settingsinstall.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

#include "designer/app/designer_window.h"
#include "designer/editors/help.h"
#include "designer/editors/languagewindows.h"
#include "designer/editors/settingswindows.h"
#include "designer/file/typetable.h"

namespace qvr {

namespace {

// Owns the help launcher and remembers the parts for as long as the main window lives.
class SettingsHolder : public QObject {
 public:
  // InstallSettingsWindows and RemoveSettingsWindows both look the holder up by this object name,
  // so the two must stay equal.
  explicit SettingsHolder(QObject* parent) : QObject(parent) { setObjectName("SettingsHolder"); }
  HelpLauncher Help;
  SettingsWindowParts Parts;
};

// The text must match exactly, including the "&" accelerator marker. A null result makes the
// caller skip that menu entry.
QMenu* MenuTitled(DesignerWindow& form, const QString& title) {
  for (QAction* a : form.menuBar()->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

// The renderer is synced once before the loop. Null objects, objects whose type fails the filter,
// and an unset RepaintObject all result in no repaint.
void RepaintObjects(DesignerWindow& form, bool (*which)(int type)) {
  form.SyncRenderer();
  DesignerState& st = form.State;
  for (int i = 0; i < st.ObjectCount(); ++i) {
    const PlacedObject* o = st.ObjectAt(i);
    if (o && which(o->ObjectType) && st.RepaintObject) st.RepaintObject(i);
  }
}

}  // namespace

// An existing holder means the windows already exist, so a copy of the remembered parts is
// returned and nothing new is created.
SettingsWindowParts InstallSettingsWindows(DesignerWindow& form) {
  if (auto* holder = form.findChild<SettingsHolder*>("SettingsHolder", Qt::FindDirectChildrenOnly))
    return holder->Parts;
  auto* holder = new SettingsHolder(&form);
  SettingsWindowParts& parts = holder->Parts;
  DesignerState& st = form.State;
  auto message = [&form](const std::string& text) {
    if (form.ShowMessage) form.ShowMessage(text);
  };

  // Every window is parented to the main window, so Qt deletes them with it unless
  // RemoveSettingsWindows deletes them first.
  parts.Language = new LanguageDialog(st.DesignerFolder, &form);
  parts.Options = new SheetOptionsWindow(st, &form);
  parts.Extras = new ExtrasEditorWindow(st, &form);
  parts.CustomSize = new CustomSizeDialog(&form);
  // Points into the holder, so it is only valid while the holder lives.
  parts.Help = &holder->Help;
  SheetOptionsWindow* options = parts.Options;
  ExtrasEditorWindow* extras = parts.Extras;
  CustomSizeDialog* custom = parts.CustomSize;

  SheetOptionsHooks& hooks = options->State.Hooks;
  hooks.ApplyZoom = [&form] { form.ApplyZoom(); };
  hooks.RedrawPage = [&form] {
    form.SyncRenderer();
    form.DrawPageGrid();
  };
  hooks.RepaintGridObjects = [&form] { RepaintObjects(form, &InGridTypes); };
  hooks.RepaintTextObjects = [&form] {
    RepaintObjects(form, [](int type) { return type == otText || type == otTitle; });
  };
  hooks.ExtrasChanged = [extras] {
    if (extras->isVisible()) extras->ShowRows();
  };
  hooks.ShowMessage = message;
  options->OpenExtrasEditor = [extras] { extras->OpenFromOptions(); };

  extras->ShowMessage = message;
  extras->State.ShowMessage = message;
  extras->State.FormSizeChanged = [options] { options->ShowSettings(); };
  custom->ShowMessage = message;
  // The custom page size starts from the Extras size rows; the page takes the typed size.
  st.AskCustomSize = [&st, extras, custom](PageSize& size) {
    // The design takes the Extras size before asking, so a cancelled question leaves the page at
    // that starting size while the caller gets {-1, -1}. For example, Extras giving 200 x 300 with
    // 210 x 297 typed leaves the design at 210 x 297 and returns true.
    const PageSize start = extras->State.CustomSizeFromExtras();
    st.Design.CustomPageSize = start;
    size = {-1, -1};
    custom->AskSize(start.Width, start.Height);
    if (!custom->Accepted) return false;
    size = {custom->Width, custom->Height};
    st.Design.CustomPageSize = size;
    return true;
  };

  // A design replaced (opened, closed, new, undo or redo): the Extras editor closes with the
  // design it edited (its edits are in that design, asked about before it went), so that no
  // "Close" compares the next design's rows with the rows it opened with and marks that design
  // changed; the Options show the settings of the design in view.
  QPointer<SheetOptionsWindow> optionsAlive(options);
  QPointer<ExtrasEditorWindow> extrasAlive(extras);
  // Any earlier DesignReplaced callback is kept and runs first, so installing chains onto it
  // rather than replacing it.
  auto replaced = st.DesignReplaced;
  st.DesignReplaced = [replaced, optionsAlive, extrasAlive] {
    if (replaced) replaced();
    if (extrasAlive) {
      extrasAlive->HideEditors();
      extrasAlive->hide();
    }
    if (optionsAlive) optionsAlive->ShowSettings();
  };
  // Opening, closing and new designs end with a selection change.
  st.SelectionChangedHooks.push_back([optionsAlive, extrasAlive] {
    // Hidden windows are skipped; they refill themselves when next shown or opened.
    if (optionsAlive && optionsAlive->isVisible()) optionsAlive->ShowSettings();
    if (extrasAlive && extrasAlive->isVisible()) extrasAlive->ShowRows();
  });

  HelpLauncher& help = holder->Help;
  help.ShowMessage = message;

  if (QMenu* setting = MenuTitled(form, "&Setting")) {
    setting->setObjectName("Setting1");
    parts.Options1 = setting->addAction("Options ...");
    parts.Options1->setObjectName("Options1");
    QObject::connect(parts.Options1, &QAction::triggered, options, [options] { options->ShowOptions(); });
  }
  if (QMenu* file = MenuTitled(form, "&File")) {
    parts.Language1 = new QAction("Language", &form);
    parts.Language1->setObjectName("Language1");
    QAction* before = nullptr;
    const QList<QAction*> actions = file->actions();
    // Language goes right after the StartExtractorItem entry. With actions [New, Start, Exit],
    // before becomes Exit. If that item is last or absent, before stays null and insertAction
    // appends.
    for (qsizetype i = 0; i + 1 < actions.size(); ++i)
      if (actions[i] == form.StartExtractorItem) before = actions[i + 1];
    file->insertAction(before, parts.Language1);
    LanguageDialog* language = parts.Language;
    QObject::connect(parts.Language1, &QAction::triggered, language, [language] { language->ShowDialog(); });
  }
  if (QMenu* helpMenu = MenuTitled(form, "Help")) {
    parts.Contents1 = new QAction("Contents", &form);
    parts.Contents1->setObjectName("Contents1");
    // When AboutItem is null, insertAction appends Contents at the end of the menu.
    helpMenu->insertAction(form.AboutItem, parts.Contents1);
    // The holder is the connection's context, so the slot is dropped when the holder, and the help
    // launcher with it, is deleted.
    QObject::connect(parts.Contents1, &QAction::triggered, holder, [&help] { help.OpenContents(); });
  }
  return parts;
}

void RemoveSettingsWindows(DesignerWindow& form) {
  auto* holder = form.findChild<SettingsHolder*>("SettingsHolder", Qt::FindDirectChildrenOnly);
  if (!holder) return;
  // AskCustomSize captures the Extras and Custom Size windows, so it is cleared before they are
  // deleted.
  form.State.AskCustomSize = nullptr;
  // The parts are copied out because the holder that keeps them is deleted last.
  const SettingsWindowParts parts = holder->Parts;
  delete parts.Extras;
  delete parts.Options;
  delete parts.CustomSize;
  delete parts.Language;
  delete holder;
}

void SettingsFirstActivation(DesignerWindow& form) {
  // Installs the windows when needed, otherwise reuses them. The page-type list must be set before
  // ShowSettings, which rebuilds its combo box from that list.
  const SettingsWindowParts parts = InstallSettingsWindows(form);
  parts.Options->State.SetPageTypeList();
  parts.Options->ShowSettings();
  RetranslateAll(form);
}

}  // namespace qvr
