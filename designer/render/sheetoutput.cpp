#include "designer/render/sheetoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "designer/render/renderer.h"
#include "engine/core/files.h"

namespace qvr {

namespace {

// Draws the picture objects of the page again for the view in force: the page copies what
// the design canvas shows of a picture printed at its own size.
void RedrawPictures(SheetRenderer& r) {
  for (size_t i = 0; i < r.ObjectList.size(); ++i) {
    const PlacedObject& g = *r.ObjectList[i];
    if (g.ObjectType == otPicture && r.OnPage(g)) DrawObject(r, static_cast<int>(i));
  }
}

// The view and drawing state an output changes, put back when it ends; the pictures, drawn
// at 100 % for the output, are drawn again at the canvas's zoom, so the canvas shows them as
// before.
class OutputScope {
 public:
  explicit OutputScope(SheetRenderer& r) : r_(r), savedView_(r.View) {
    state_.emplace(r);
    ResetViewForOutput(r.View);
    RedrawPictures(r);
    r.ScreenDrawing = false;
  }
  ~OutputScope() {
    state_.reset();
    r_.View = savedView_;
    RedrawPictures(r_);
  }
  OutputScope(const OutputScope&) = delete;
  OutputScope& operator=(const OutputScope&) = delete;

 private:
  SheetRenderer& r_;
  std::optional<RenderStateGuard> state_;
  SheetView savedView_;
};

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Writes the bytes of a page drawn in memory over path, beside it first, so that a write
// that fails half-way keeps an older file, and one the disk refuses is told with the
// system's reason.
bool WritePageFile(const std::string& path, const QByteArray& bytes, std::string* error) {
  return WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                         DiskSync::Now, error);
}

// A page drawn in memory fails only for want of it.
std::string NotDrawnInMemory(const std::string& path) { return WriteFailure(path, ENOMEM); }

// Why a file cannot be opened for writing, learnt by opening it as a printer opens its
// output file, but without changing what is there; 0 when it can be opened.
int OpenForWritingError(const std::string& file) {
  const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
  if (made >= 0) {
    ::close(made);
    ::unlink(file.c_str());
    return 0;
  }
  if (errno != EEXIST) return errno;
  const int there = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (there < 0) return errno;
  ::close(there);
  return 0;
}

}  // namespace

QImage RenderSheetImage(SheetRenderer& r) {
  OutputScope scope(r);
  const int G = r.GridPixels();
  const int w = r.Zoomed(2 * G + r.View.DesignPageWidth + 2 * G);
  const int h = r.Zoomed(2 * G + r.View.DesignPageHeight + 2 * G);
  QImage page(w, h, QImage::Format_RGB32);
  if (page.isNull()) return page;
  page.fill(Qt::white);
  QPainter p(&page);
  DrawSheet(r, p, DrawTarget::Preview);
  return page;
}

bool SaveSheetPng(SheetRenderer& r, const std::string& path, std::string* error) {
  const QImage page = RenderSheetImage(r);
  if (page.isNull()) {
    SetError(error, "The page is too large to draw.");
    return false;
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !page.save(&buffer, "PNG")) {
    SetError(error, NotDrawnInMemory(path));
    return false;
  }
  return WritePageFile(path, png, error);
}

QSizeF SheetPdfPaperUnits(int designPageWidth, int designPageHeight) {
  return QSizeF(RoundHalfEven((designPageWidth + 116) * 23.3),
                RoundHalfEven((designPageHeight + 100) * 23.0));
}

double DeviceScale(double printerDpi, double screenDpi) {
  if (screenDpi <= 0) screenDpi = 96.0;
  return printerDpi / screenDpi * 0.9;
}

bool SaveSheetPdf(SheetRenderer& r, const std::string& path, std::string* error) {
  OutputScope scope(r);
  QByteArray bytes;
  {
    QBuffer file(&bytes);
    if (!file.open(QIODevice::WriteOnly)) {
      SetError(error, NotDrawnInMemory(path));
      return false;
    }
    QPdfWriter pdf(&file);
    pdf.setCreator("QVR");
    pdf.setResolution(2540);  // one unit is 0.01 mm
    const QSizeF units = SheetPdfPaperUnits(r.View.DesignPageWidth, r.View.DesignPageHeight);
    const double w = units.width() / 100.0, h = units.height() / 100.0;
    // A page size is given upright; a landscape sheet turns it.
    const bool landscape = w > h;
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(std::min(w, h), std::max(w, h)),
                                            QPageSize::Millimeter),
                                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    r.DeviceScaleX = 23.3;
    r.DeviceScaleY = 23.0;
    r.FontFactor = 0.9;
    r.PdfPixelShift = RoundHalfEven(23.3);
    QPainter p;
    if (!p.begin(&pdf)) {
      SetError(error, NotDrawnInMemory(path));
      return false;
    }
    DrawSheet(r, p, DrawTarget::Pdf);
    p.end();
  }
  return WritePageFile(path, bytes, error);
}

bool PrintSheetTo(SheetRenderer& r, QPrinter& printer, double screenDpiX, double screenDpiY,
                  int pageCount) {
  OutputScope scope(r);
  if (screenDpiY <= 0) screenDpiY = screenDpiX;
  r.DeviceScaleX = DeviceScale(printer.logicalDpiX(), screenDpiX);
  r.DeviceScaleY = DeviceScale(printer.logicalDpiY(), screenDpiY);
  QPainter p;
  if (!p.begin(&printer)) return false;
  for (int page = 0; page < std::max(pageCount, 1); ++page) {
    if (page > 0) printer.newPage();
    DrawSheet(r, p, DrawTarget::Printer);
  }
  p.end();
  return true;
}

std::string PrintFailureMessage(const QPrinter& printer) {
  // A printer writing a file starts only when it can open the file: why it could not is
  // learnt by opening it once more.
  if (const std::string file = printer.outputFileName().toStdString(); !file.empty()) {
    const int error = OpenForWritingError(file);
    return error != 0 ? WriteFailure(file, error) : "Cannot write " + file;
  }
  // Without a printer the printer object stands for a PDF file that has no name.
  if (printer.printerName().isEmpty())
    return "No printer is available. File > PDF File writes the sheet as a PDF file.";
  return "Cannot print on " + printer.printerName().toStdString();
}

}  // namespace qvr
