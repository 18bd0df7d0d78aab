// The drawer's front for template files: kept apart from the drawing itself so that a
// program which draws from a layout does not need the template reader.
#include <stdexcept>

#include "engine/template/template_loader.h"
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
  return DrawTestSheet(layout, marks, scan);
}

DrawnSheet DrawTestSheetFile(const std::filesystem::path& templatePath, const SheetMarks& marks,
                             const ScanEffects& scan, const std::filesystem::path& outPath) {
  DrawnSheet sheet = DrawTestSheet(templatePath, marks, scan);
  SaveTestSheet(sheet, outPath, scan.Colours);
  return sheet;
}

}  // namespace qvr
