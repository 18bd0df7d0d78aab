#include "designer/render/sheetoutput.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "designer/render/renderer.h"

namespace qvr {

namespace {

// The view and drawing state an output changes, put back when it ends.
class OutputScope {
 public:
  explicit OutputScope(TmyGambar& r) : r_(r), state_(r), savedView_(r.View) {
    ResetViewForOutput(r.View);
    // Pictures printed at their own size copy what the design canvas shows at 100 %.
    for (size_t i = 0; i < r.ObjectList.size(); ++i) {
      const tgambar& g = *r.ObjectList[i];
      if (g.ObjectType == otPicture && !g.IsDeleted()) DrawObject(r, static_cast<int>(i));
    }
    r.ScreenDrawing = false;
  }
  ~OutputScope() { r_.View = savedView_; }

 private:
  TmyGambar& r_;
  RenderStateGuard state_;
  SheetView savedView_;
};

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

QImage RenderSheetImage(TmyGambar& r) {
  OutputScope scope(r);
  const int G = r.G();
  const int w = r.Zoomed(2 * G + r.View.DesignPageWidth + 2 * G);
  const int h = r.Zoomed(2 * G + r.View.DesignPageHeight + 2 * G);
  QImage page(w, h, QImage::Format_RGB32);
  if (page.isNull()) return page;
  page.fill(Qt::white);
  QPainter p(&page);
  DrawSheet(r, p, DrawTarget::Preview);
  return page;
}

bool SaveSheetPng(TmyGambar& r, const std::string& path, std::string* error) {
  const QImage page = RenderSheetImage(r);
  if (page.isNull()) {
    SetError(error, "The page is too large to draw.");
    return false;
  }
  if (!page.save(QString::fromStdString(path), "PNG")) {
    SetError(error, "Cannot write " + path);
    return false;
  }
  return true;
}

bool SaveSheetPdf(TmyGambar& r, const std::string& path, std::string* error) {
  OutputScope scope(r);
  {
    QFile probe(QString::fromStdString(path));
    if (!probe.open(QIODevice::WriteOnly)) {
      SetError(error, "Cannot write " + path);
      return false;
    }
  }
  QPdfWriter pdf(QString::fromStdString(path));
  pdf.setCreator("QVR");
  pdf.setResolution(2540);  // one unit is 0.01 mm
  const double wUnits = RoundHalfEven((r.View.DesignPageWidth + 116) * 23.3);
  const double hUnits = RoundHalfEven((r.View.DesignPageHeight + 100) * 23.0);
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(wUnits / 100.0, hUnits / 100.0), QPageSize::Millimeter),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  r.DeviceScaleX = 23.3;
  r.DeviceScaleY = 23.0;
  r.FontFactor = 0.9;
  r.PdfPixelShift = RoundHalfEven(23.3);
  QPainter p;
  if (!p.begin(&pdf)) {
    SetError(error, "Cannot write " + path);
    return false;
  }
  DrawSheet(r, p, DrawTarget::Pdf);
  p.end();
  return true;
}

bool PrintSheetTo(TmyGambar& r, QPrinter& printer, double screenDpi) {
  OutputScope scope(r);
  r.DeviceScaleX = printer.logicalDpiX() / screenDpi * 0.9;
  r.DeviceScaleY = printer.logicalDpiY() / screenDpi * 0.9;
  QPainter p;
  if (!p.begin(&printer)) return false;
  DrawSheet(r, p, DrawTarget::Printer);
  p.end();
  return true;
}

}  // namespace qvr
