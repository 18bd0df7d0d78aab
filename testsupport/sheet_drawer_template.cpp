// The drawer's front for template files: kept apart from the drawing itself so that a
// program which draws from a layout does not need the template reader or the designer.
#include <QGuiApplication>
#include <cstdlib>
#include <stdexcept>

#include "engine/template/template_loader.h"
#include "testsupport/designer_page.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {

DrawnSheet DrawTestSheet(const std::filesystem::path& templatePath, const SheetMarks& marks,
                         const ScanEffects& scan) {
  TemplateModel model;
  LoadTemplateResult loaded = LoadTemplate(templatePath, model);
  if (!loaded.ok) throw std::runtime_error(loaded.message);
  std::string error;
  std::optional<IniFile> ini = OpenTemplate(templatePath, &error);
  if (!ini) throw std::runtime_error(error);
  SheetLayout layout = LayoutOfTemplate(model, ini->HasKey("Global", "corner"));
  layout.FooterText = templatePath.filename().string();
  if (model.MultiPageMode) {
    const std::string name = templatePath.filename().string();
    const size_t open = name.find('['), close = name.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open + 1) {
      const std::string number = name.substr(open + 1, close - open - 1);
      if (model.NumericPageLabel) layout.PageDigits = number;
      else layout.PageCode = std::atoi(number.c_str());
    }
  }

  // The designer's renderer draws the page as it prints it; it needs fonts.
  if (QGuiApplication::instance() != nullptr) {
    DesignerPagePainter page = MakeDesignerPagePainter(templatePath);
    // The paper is the page with 2G around it, whatever form size the extractor reads.
    layout.CellWidth = page.gridSize;
    layout.FormWidth = page.pageWidth - 2 * page.gridSize;
    layout.FormHeight = page.pageHeight - 2 * page.gridSize;
    layout.PagePainter = page.paint;
  }
  return DrawTestSheet(layout, marks, scan);
}

DrawnSheet DrawTestSheetFile(const std::filesystem::path& templatePath, const SheetMarks& marks,
                             const ScanEffects& scan, const std::filesystem::path& outPath) {
  DrawnSheet sheet = DrawTestSheet(templatePath, marks, scan);
  SaveTestSheet(sheet, outPath, scan.Colours);
  return sheet;
}

}  // namespace qvr
