#include "designer/render/designrender.h"

#include <cctype>
#include <iostream>

#include "designer/file/designfile.h"
#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"
#include "engine/core/tokens.h"

namespace qvr {

RenderSettings RenderSettingsOf(const DesignDocument& doc) {
  RenderSettings s;
  const SheetSettings& o = doc.Opsi;
  s.ColorPrint = o.ColorBox3;
  s.ColorZebra = o.ColorZebra;
  s.CheckZebra = o.CheckZebra;
  s.isblacktitle = o.isblacktitle;
  s.MarkerBox1 = o.MarkerBox1;
  s.cBRadius = ParseIntDef(Trim(o.cBRadius), 0);
  s.SpinSize_number = o.SpinSize_number;
  s.PageNumberSpinEdit1 = o.PageNumberSpinEdit1;
  s.CheckFooter = o.CheckFooter;
  s.ishp_printer = o.ishp_printer;
  s.SpinLeftMargin = o.SpinLeftMargin;
  s.SpinTopMargin = o.SpinTopMargin;
  s.HasCorner = doc.Extras.HasCorner();
  for (size_t i = 0; i < s.clLayer.size() && i < doc.clLayer.size(); ++i) s.clLayer[i] = doc.clLayer[i];
  s.DesignPath = doc.CurrentDesignPath;
  return s;
}

SheetView SheetViewOf(const DesignDocument& doc) {
  SheetView v;
  const int grid = doc.Opsi.GridSizeValue();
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
  SheetRenderer renderer(doc.ObjectList, doc.Pictures);
  renderer.Opsi = RenderSettingsOf(doc);
  renderer.View = SheetViewOf(doc);
  for (const auto& out : outputs) {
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
    if (!ok) return false;
  }
  return true;
}

bool RenderDesignFile(const std::filesystem::path& design,
                      const std::vector<std::filesystem::path>& outputs, std::string* error) {
  if (!std::filesystem::exists(design)) {
    if (error) *error = "Cannot find " + design.string();
    return false;
  }
  DesignDocument doc;
  if (!doOpen(doc, design, error)) return false;
  return RenderDesign(doc, outputs, error);
}

int RunRenderCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "--render") return -1;
  if (args.size() < 3) {
    std::cerr << "usage: --render <design.qvr> <out.png|out.pdf>...\n";
    return 2;
  }
  std::vector<std::filesystem::path> outputs(args.begin() + 2, args.end());
  std::string error;
  if (!RenderDesignFile(args[1], outputs, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qvr
