#include "testsupport/designer_page.h"

#include <QPainter>
#include <memory>
#include <stdexcept>

#include "designer/file/designfile.h"
#include "designer/render/renderer.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// The designer's document and renderer for one template, kept alive by the painter.
struct DesignerPage {
  DesignDocument doc;
  std::unique_ptr<SheetRenderer> renderer;
};

void SetUpRenderer(DesignerPage& page, const std::filesystem::path& path) {
  const DesignDocument& d = page.doc;
  page.renderer = std::make_unique<SheetRenderer>(page.doc.ObjectList, page.doc.Pictures);
  SheetRenderer& r = *page.renderer;
  r.Opsi.ColorPrint = d.Opsi.PrintColour;
  r.Opsi.ColorZebra = d.Opsi.ColorZebra;
  r.Opsi.CheckZebra = d.Opsi.CheckZebra;
  r.Opsi.isblacktitle = d.Opsi.isblacktitle;
  r.Opsi.MarkerBox1 = d.Opsi.MarkerBox1;
  r.Opsi.cBRadius = ParseIntDef(d.Opsi.cBRadius, 0);
  r.Opsi.SpinSize_number = d.Opsi.SpinSize_number;
  r.Opsi.PageNumberSpinEdit1 = d.Opsi.PageNumberSpinEdit1;
  r.Opsi.CheckFooter = d.Opsi.CheckFooter;
  r.Opsi.ishp_printer = d.Opsi.ishp_printer;
  r.Opsi.SpinLeftMargin = d.Opsi.SpinLeftMargin;
  r.Opsi.SpinTopMargin = d.Opsi.SpinTopMargin;
  r.Opsi.HasCorner = d.Extras.HasCorner();
  r.Opsi.clLayer = d.clLayer;
  r.Opsi.DesignPath = path.string();
  r.View.GridSize = d.GridSize;
  r.View.DesignPageWidth = d.DesignPage.Width;
  r.View.DesignPageHeight = d.DesignPage.Height;
  ResetViewForOutput(r.View);
}

}  // namespace

DesignerPagePainter MakeDesignerPagePainter(const std::filesystem::path& templatePath) {
  auto page = std::make_shared<DesignerPage>();
  std::string error;
  if (!doOpen(page->doc, templatePath, &error)) throw std::runtime_error(error);
  SetUpRenderer(*page, templatePath);
  DesignerPagePainter out;
  out.gridSize = page->doc.GridSize;
  out.pageWidth = page->doc.DesignPage.Width;
  out.pageHeight = page->doc.DesignPage.Height;
  out.paint = [page](QPainter& p) {
    SheetRenderer& r = *page->renderer;
    RenderStateGuard keep(r);
    r.ScreenDrawing = false;
    DrawSheet(r, p, DrawTarget::Preview);
  };
  return out;
}

}  // namespace qvr
