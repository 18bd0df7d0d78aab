/*
 * Serves the property editors from the designer's state. It gives the first selected object index,
 * snaps objects to the grid, shows translated messages and runs the long-text editor over the
 * canvas. The long-text answer carries the edited text, whether it changed, and the font as the
 * editor left it.
 */
#include "designer/editors/designerhost.h"

#include <QPlainTextEdit>
#include <QWidget>

#include "designer/editors/dialogwindows.h"
#include "designer/editors/language.h"
#include "engine/ui/dialogs.h"

namespace qvr {

int DesignerPropertyHost::FirstSelected() const {
  const int index = state_.FirstSelected();
  // An index outside the object list is reported as -1, the same as no selection.
  return index >= 0 && index < state_.ObjectCount() ? index : -1;
}

void DesignerPropertyHost::SnapObjectToGrid(int index) {
  if (PlacedObject* o = state_.ObjectAt(index))
    qvr::SnapObjectToGrid(*o, state_.Design.GridSize, state_.SnapToGrid);
}

void DesignerPropertyHost::ShowMessage(const std::string& text) {
  ShowMessageBox(Parent, LangText("Properties"), LangText(QString::fromStdString(text)));
  if (AfterMessage) AfterMessage();
}

LongTextAnswer DesignerPropertyHost::EditLongText(const std::string& text, const ObjectFont& font,
                                                  const LongTextPlacement& where, bool withGrid) {
  LongTextAnswer answer;
  answer.Font = font;
  // Without a long-text editor the answer keeps the incoming font and its other values stay at
  // their defaults.
  if (!LongText) return answer;
  const int index = FirstSelected();
  LongText->GridObject =
      withGrid && index >= 0 ? state_.Design.ObjectList[index].get() : nullptr;
  QPoint at(where.Left, where.Top);
  // The placement is given in canvas coordinates and converted to screen coordinates when a canvas
  // exists.
  if (Canvas) at = Canvas->mapToGlobal(at);
  LongText->setGeometry(at.x(), at.y(), where.Width, where.Height);
  LongText->TextEdit->setFont(FontOf(font));
  LongText->EditLongText(text);
  answer.Result = LongText->State.Result;
  answer.Changed = LongText->State.Changed;
  answer.Font = ObjectFontOf(LongText->TextEdit->font(), font);
  // The grid object pointer is cleared so the editor keeps no pointer into the object list after
  // the edit.
  LongText->GridObject = nullptr;
  return answer;
}

}  // namespace qvr
