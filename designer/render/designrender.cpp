/*
 * Turns a read design document into renderer input and drives headless output. RenderSettingsOf
 * and SheetViewOf copy the sheet options, layer ticks, grid and page size for the renderer.
 * RenderDesign writes each output file in turn, RenderDesignFile reads the template before that,
 * and RunRenderCommand maps the command line onto these and returns an exit code.
 */
#include "designer/render/designrender.h"

#include <cctype>
#include <iostream>

#include "designer/file/designfile.h"
#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

RenderSettings RenderSettingsOf(const DesignDocument& doc) {
  RenderSettings s;
  const SheetSettings& o = doc.Sheet;
  s.PrintColour = o.PrintColourChoice;
  s.ZebraColour = o.ZebraColour;
  s.Zebra = o.Zebra;
  s.BlackTitles = o.BlackTitles;
  s.RectangleMarks = o.RectangleMarks;
  // The padding is stored as text; blanks are trimmed, and anything unparsable counts as 0.
  s.BubblePadding = ParseIntDef(Trim(o.BubblePadding), 0);
  s.ItemNumberSize = o.ItemNumberSize;
  s.PageNumberSize = o.PageNumberSize;
  s.FooterText = o.FooterText;
  s.PrinterLeftPadding = o.PrinterLeftPadding;
  s.LeftMargin = o.LeftMargin;
  s.TopMargin = o.TopMargin;
  s.HasCorner = doc.Extras.HasCorner();
  // Copies only as many layer ticks as both sides hold; any further ticks keep their
  // RenderSettings defaults.
  for (size_t i = 0; i < s.LayersShown.size() && i < doc.LayersShown.size(); ++i) s.LayersShown[i] = doc.LayersShown[i];
  s.DesignPath = doc.CurrentDesignPath;
  return s;
}

SheetView SheetViewOf(const DesignDocument& doc) {
  SheetView v;
  const int grid = doc.Sheet.GridSizeValue();
  // A sheet grid of 0 or less falls back to the document's own grid size.
  v.GridSize = grid > 0 ? grid : doc.GridSize;
  v.DesignPageWidth = doc.DesignPage.Width;
  v.DesignPageHeight = doc.DesignPage.Height;
  ResetViewForOutput(v);
  return v;
}

namespace {
std::string LowerExt(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}
}  // namespace

bool RenderDesign(DesignDocument& doc, const std::vector<std::filesystem::path>& outputs,
                  std::string* error) {
  // One renderer, set up once, draws every output file.
  SheetRenderer renderer(doc.ObjectList, doc.Pictures);
  renderer.Settings = RenderSettingsOf(doc);
  renderer.View = SheetViewOf(doc);
  for (const auto& out : outputs) {
    // Lower-cased, so "Sheet.PNG" counts as PNG.
    const std::string ext = LowerExt(out);
    bool ok;
    if (ext == ".png") {
      ok = SaveSheetPng(renderer, out.string(), error);
    } else if (ext == ".pdf") {
      ok = SaveSheetPdf(renderer, out.string(), error);
    } else {
      if (error) *error = "Unknown output type: " + out.string() + " (use .png or .pdf)";
      ok = false;
    }
    // Stops at the first failure; files written before it stay on disk.
    if (!ok) return false;
  }
  return true;
}

bool RenderDesignFile(const std::filesystem::path& design,
                      const std::vector<std::filesystem::path>& outputs, std::string* error) {
  // Only a path with nothing there is "not found"; the reading says what else is there.
  if (!NameExists(design)) {
    if (error) *error = "Cannot find " + design.string();
    return false;
  }
  DesignDocument doc;
  if (!ReadDesignFile(doc, design, error)) return false;
  return RenderDesign(doc, outputs, error);
}

int RunRenderCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "--render") return -1;
  if (args.size() < 3) {
    std::cerr << "usage: --render <design.qvr> <out.png|out.pdf>...\n";
    return 2;
  }
  // Everything after the design path is an output: "--render a.qvr x.png y.pdf" gives two outputs.
  std::vector<std::filesystem::path> outputs(args.begin() + 2, args.end());
  std::string error;
  if (!RenderDesignFile(args[1], outputs, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qvr
