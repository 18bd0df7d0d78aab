#include "engine/template/template_model.h"

namespace qvr {

void TemplateModel::Clear() {
  // Rebuilt from defaults, then the arrays are sized: every element slot reads empty.
  *this = TemplateModel(NoInit{});
  const size_t n = static_cast<size_t>(kMaxElements) + 1;
  ElementKind.assign(n, ' ');
  ElementName.assign(n, std::string());
  ElementTypeCode.assign(n, kTypeCodeNone);
  ElementOrientation.assign(n, 'h');
  ElementItemCount.assign(n, 0);
  ElementSize.assign(n, Point{});
  ElementChoices.assign(n, std::string());
  ElementCustom.assign(n, std::string());
  ElementRange.assign(n, std::string());
  ElementItemValue.assign(n, std::string());
  ElementCells.assign(n, std::vector<BubbleCell>());
}

}  // namespace qvr
