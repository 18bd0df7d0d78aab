/*
 * Reads a template with the designer's reader into a shared DesignerPage, copies its sheet
 * settings and page size into a SheetRenderer, and returns a painter holding that page. Each paint
 * call draws the sheet for the preview target, with screen drawing off, inside a RenderStateGuard.
 */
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
  // The renderer is given the document's object list and pictures, so the document must outlive
  // it; both live in the same page.
  page.renderer = std::make_unique<SheetRenderer>(page.doc.ObjectList, page.doc.Pictures);
  SheetRenderer& r = *page.renderer;
  r.Settings.PrintColour = d.Sheet.PrintColour;
  r.Settings.ZebraColour = d.Sheet.ZebraColour;
  r.Settings.Zebra = d.Sheet.Zebra;
  r.Settings.BlackTitles = d.Sheet.BlackTitles;
  r.Settings.RectangleMarks = d.Sheet.RectangleMarks;
  // Bubble padding is stored as text; text that does not parse gives 0.
  r.Settings.BubblePadding = ParseIntDef(d.Sheet.BubblePadding, 0);
  r.Settings.ItemNumberSize = d.Sheet.ItemNumberSize;
  r.Settings.PageNumberSize = d.Sheet.PageNumberSize;
  r.Settings.FooterText = d.Sheet.FooterText;
  r.Settings.PrinterLeftPadding = d.Sheet.PrinterLeftPadding;
  r.Settings.LeftMargin = d.Sheet.LeftMargin;
  r.Settings.TopMargin = d.Sheet.TopMargin;
  r.Settings.HasCorner = d.Extras.HasCorner();
  r.Settings.LayersShown = d.LayersShown;
  r.Settings.DesignPath = path.string();
  r.View.GridSize = d.GridSize;
  r.View.DesignPageWidth = d.DesignPage.Width;
  r.View.DesignPageHeight = d.DesignPage.Height;
  ResetViewForOutput(r.View);
}

}  // namespace

DesignerPagePainter MakeDesignerPagePainter(const std::filesystem::path& templatePath) {
  auto page = std::make_shared<DesignerPage>();
  std::string error;
  // On failure the reader's message is thrown before any renderer exists.
  if (!ReadDesignFile(page->doc, templatePath, &error)) throw std::runtime_error(error);
  SetUpRenderer(*page, templatePath);
  DesignerPagePainter out;
  out.gridSize = page->doc.GridSize;
  out.pageWidth = page->doc.DesignPage.Width;
  out.pageHeight = page->doc.DesignPage.Height;
  // The lambda holds the shared page by value, keeping the document and renderer alive after this
  // function returns; copies of the painter share one page.
  out.paint = [page](QPainter& p) {
    SheetRenderer& r = *page->renderer;
    RenderStateGuard keep(r);
    r.ScreenDrawing = false;
    DrawSheet(r, p, DrawTarget::Preview);
  };
  return out;
}

}  // namespace qvr
