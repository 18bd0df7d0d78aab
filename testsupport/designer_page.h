#pragma once
// The designer's renderer as the drawer's page painter. Kept in a unit of its own: the
// designer's object model and the engine's template model are never included together.
#include <filesystem>
#include <functional>

class QPainter;

namespace qvr {

struct DesignerPagePainter {
  std::function<void(QPainter&)> paint;
  int gridSize = 16;
  int pageWidth = 780;   // design pixels
  int pageHeight = 1080;
};

// Reads the template with the designer's reader and returns a painter that draws its page
// as the preview does. Throws std::runtime_error with the reader's message on failure.
DesignerPagePainter MakeDesignerPagePainter(const std::filesystem::path& templatePath);

}  // namespace qvr
