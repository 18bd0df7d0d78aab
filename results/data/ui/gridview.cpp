#include "results/data/ui/gridview.h"

#include <QFont>
#include <QTableWidget>

#include "results/data/stringgrid.h"

namespace qvr {

QString CatalogueText(const std::string& bytes) {
  QString u = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (u.contains(QChar::ReplacementCharacter))
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return u;
}

void ShowStringGrid(QTableWidget* view, const StringGrid& grid) {
  view->clearContents();
  view->setColumnCount(grid.ColCount());
  view->setRowCount(grid.RowCount());
  QFont bold = view->font();
  bold.setBold(true);
  for (int r = 0; r < grid.RowCount(); ++r) {
    view->setRowHeight(r, grid.RowHeight(r));
    view->setRowHidden(r, grid.RowHeight(r) == 0);
    for (int c = 0; c < grid.ColCount(); ++c) {
      auto* item = new QTableWidgetItem(CatalogueText(grid.Cell(c, r)));
      if (r < grid.FixedRows()) {
        item->setBackground(view->palette().button());
        if (r == 0) item->setFont(bold);
      }
      view->setItem(r, c, item);
    }
  }
  for (int c = 0; c < grid.ColCount(); ++c) {
    const int w = grid.ColWidth(c);
    view->setColumnHidden(c, w <= 0);
    if (w > 0) view->setColumnWidth(c, w);
  }
}

}  // namespace qvr
