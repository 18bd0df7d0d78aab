#pragma once
// The preview panel, formerly TPreview, docked into the main window's "Preview" tab: the page as
// printed (PagePicture) in a scroll box, object names written above the fields on a click, and
// "Save To ....image0000.GIF", which saves the page as a black-and-white picture the
// extractor reads like a scanned sheet.
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>
#include <QWidget>

#include "designer/model/placed_object.h"
#include "engine/core/page.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace qvr {

class SheetRenderer;

// The preview page's size at 100 %: the origin (2G, 2G) plus the page plus 2G each way.
QSize PreviewPageSize(const SheetRenderer& renderer);
// Writes the name of every answer block, date, ID, name, checklist and barcode (deleted and
// hidden ones too) onto the page, its left at the object's left and its bottom two pixels
// above the object's top, the page drawn from drawOrigin at 100 %.
void WriteObjectNames(QImage& page, const PlacedObjectList& objects, Point drawOrigin);

// Where "Save To ....image0000.GIF" saves, and what happens then, without the dialog.
struct GifSaveResult {
  bool Saved = false;
  std::string Message;  // "<path>\nis saved", or the error
};
// Makes the file's folder (with its parents) and writes the page as a 1-bit GIF, turned
// clockwise for a landscape sheet. A folder that cannot be made or a file that cannot be
// written is told with the system's reason.
GifSaveResult SavePreviewGif(const QImage& page, bool landscape, const std::filesystem::path& file);

class PreviewPanel : public QWidget {
 public:
  // The renderer gives the page size and the objects whose names a click writes.
  PreviewPanel(SheetRenderer& renderer, QWidget* parent = nullptr);

  // The page picture's image.
  const QImage& Page() const { return page_; }
  void SetPage(QImage page);
  // Empties the preview (new, open and close of a design): a fresh white page of the preview
  // size as the page picture.
  void ClearPage();
  // Writes the object names onto the page (a click on it).
  void WriteNamesOnPage();
  // "Save To ....image0000.GIF": the dialog at the design's batch folder, made first; a
  // folder that cannot be made is told with the reason, and no dialog opens.
  void SaveAsScannedPicture();

  // The design's batch folder, where the save dialog opens.
  std::function<std::filesystem::path()> DesignBatchFolder;
  // True while the sheet is in landscape (Region 3).
  std::function<bool()> Landscape;
  // The save dialog: folder and proposed file name in, the chosen path out (empty: cancel).
  std::function<QString(const QString& folder, const QString& fileName)> AskSavePath;
  // Shows a message to the user.
  std::function<void(const std::string&)> ShowMessage;

  QScrollArea* PageScroll = nullptr;
  QLabel* PagePicture = nullptr;
  QMenu* PageMenu = nullptr;
  QAction* SaveAsScannedItem = nullptr;

  // Scrolls the page by whole wheel steps: 50 pixels each, down for a step down.
  void ScrollByWheelSteps(int stepsDown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SheetRenderer& renderer_;
  QImage page_;
};

}  // namespace qvr
