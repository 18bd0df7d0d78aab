/*
 * Shows the rendered sheet in a scrollable label, lets a left click write object names onto it,
 * and saves it as a scanned-style GIF from a context menu. The panel keeps the page in page_:
 * SetPage pushes it into the label, ClearPage makes a blank white page sized from the renderer,
 * and WriteNamesOnPage paints onto page_ and then shows it again. The batch folder, landscape
 * flag, save-path prompt and message display are callable members that the constructor sets to
 * defaults and that can be reassigned. An event filter on the label and the scroll viewport routes
 * clicks, the context menu and wheel steps.
 */
#include "designer/editors/preview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "designer/editors/pagepicture.h"
#include "designer/render/renderer.h"
#include "engine/core/files.h"
#include "engine/ui/dialogs.h"

namespace qvr {

namespace fs = std::filesystem;

QSize PreviewPageSize(const SheetRenderer& r) {
  const int G = r.View.GridSize;  // the preview is drawn at 100 %
  // Two grid cells of margin on each side of the design page: with GridSize 10 and a 600 by 800
  // design page, the preview is 640 by 840.
  return QSize(2 * G + r.View.DesignPageWidth + 2 * G, 2 * G + r.View.DesignPageHeight + 2 * G);
}

void WriteObjectNames(QImage& page, const PlacedObjectList& objects, Point origin) {
  if (page.isNull()) return;
  QPainter p(&page);
  p.setPen(Qt::black);
  const QFontMetrics fm(p.font());
  // One text line plus 2 pixels, so each name is written just above its object's top edge.
  const int above = fm.height() + 2;
  for (const auto& o : objects) {
    // Only answer, date, ID, name, checklist and barcode objects get a label; other types are
    // skipped.
    switch (o->ObjectType) {
      case otAnswer:
      case otDate:
      case otId:
      case otName:
      case otChecklist:
      case otBarcode:
        break;
      default:
        continue;
    }
    const int left = o->DesignLeft + origin.x;
    const int top = o->DesignTop + origin.y - above;
    // drawText takes the baseline; the text's top goes at top.
    p.drawText(left, top + fm.ascent(), QString::fromStdString(o->Name));
  }
}

GifSaveResult SavePreviewGif(const QImage& page, bool landscape, const fs::path& file) {
  GifSaveResult r;
  const fs::path folder = file.parent_path();
  // An empty parent path means a bare file name, so no folder is made; a folder that cannot be
  // made returns early with MakeFolders' reason in Message.
  if (!folder.empty() && !MakeFolders(folder, &r.Message)) return r;
  std::string error;
  if (!SavePageGif(page, landscape, file, &error)) {
    r.Message = error;
    return r;
  }
  r.Saved = true;
  r.Message = file.string() + "\nis saved";
  return r;
}

PreviewPanel::PreviewPanel(SheetRenderer& renderer, QWidget* parent) : QWidget(parent), renderer_(renderer) {
  setObjectName("Preview");
  setWindowTitle("Print Preview");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageScroll = new QScrollArea(this);
  PageScroll->setObjectName("sb");
  PagePicture = new QLabel;
  PagePicture->setObjectName("Image1");
  PagePicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PageScroll->setWidget(PagePicture);
  layout->addWidget(PageScroll);
  PageMenu = new QMenu(this);
  PageMenu->setObjectName("PopupMenu1");
  SaveAsScannedItem = PageMenu->addAction("Save To ....image0000.GIF", this,
                                        [this] { SaveAsScannedPicture(); });
  SaveAsScannedItem->setObjectName("SaveToTmpbmp1");
  // Watching the viewport as well as the label lets wheel steps scroll the page even where the
  // label does not cover it.
  PagePicture->installEventFilter(this);
  PageScroll->viewport()->installEventFilter(this);

  DesignBatchFolder = [] { return fs::path(); };
  Landscape = [] { return false; };
  AskSavePath = [this](const QString& folder, const QString& name) {
    QFileDialog dialog(this, "Save To ....image0000.GIF", folder, "GIF File (*.GIF)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("GIF");
    dialog.selectFile(name);
    // Cancelling, or accepting with no file, yields an empty string, which SaveAsScannedPicture
    // takes as no save.
    return RunModal(dialog, this) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };
  ShowMessage = [this](const std::string& text) {
    ShowMessageBox(this, windowTitle(), QString::fromStdString(text));
  };
}

void PreviewPanel::SetPage(QImage page) {
  page_ = std::move(page);
  PagePicture->setPixmap(QPixmap::fromImage(page_));
  PagePicture->resize(page_.size());
}

void PreviewPanel::ClearPage() {
  QImage page(PreviewPageSize(renderer_), QImage::Format_RGB32);
  // A size that cannot be allocated gives a null image, which is shown empty; WriteObjectNames and
  // SavePageGif both stop on a null page.
  if (!page.isNull()) page.fill(Qt::white);
  SetPage(std::move(page));
}

void PreviewPanel::WriteNamesOnPage() {
  const int G = renderer_.View.GridSize;
  // The origin adds the two-cell margin and the sheet margins, so design coordinates become page
  // pixels.
  const Point origin{2 * G + renderer_.Settings.LeftMargin, 2 * G + renderer_.Settings.TopMargin};
  WriteObjectNames(page_, renderer_.ObjectList, origin);
  // Setting page_ again refreshes the label's pixmap with the painted names.
  SetPage(page_);
}

void PreviewPanel::SaveAsScannedPicture() {
  // The extractor reads the sheets in the design's batch folder: the dialog opens there,
  // so the folder is made first. One that cannot be made (a file of its name stands beside
  // the design) ends the command with the reason: the dialog would open somewhere else,
  // and a picture saved there is never read.
  const fs::path folder = DesignBatchFolder();
  std::string why;
  if (!folder.empty() && !MakeFolders(folder, &why)) {
    ShowMessage(why);
    return;
  }
  const QString chosen = AskSavePath(QString::fromStdString(folder.string()), "image0000.GIF");
  if (chosen.isEmpty()) return;
  const GifSaveResult r = SavePreviewGif(page_, Landscape(), fs::path(chosen.toStdString()));
  ShowMessage(r.Message);
}

void PreviewPanel::ScrollByWheelSteps(int stepsDown) {
  QScrollBar* bar = PageScroll->verticalScrollBar();
  // setValue keeps the value within the bar's range, so scrolling past either end stops there.
  bar->setValue(bar->value() + 50 * stepsDown);
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PagePicture && event->type() == QEvent::MouseButtonPress) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) WriteNamesOnPage();
  } else if (watched == PagePicture && event->type() == QEvent::ContextMenu) {
    PageMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  } else if (event->type() == QEvent::Wheel) {
    // With or without Ctrl, a wheel step scrolls the page 50 pixels.
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // Only the sign counts: a downward turn of any size scrolls one step down.
    if (delta != 0) ScrollByWheelSteps(delta < 0 ? 1 : -1);
    // Consuming the wheel event keeps the scroll area from scrolling again by its own amount.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qvr
