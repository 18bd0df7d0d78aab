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

std::optional<std::string> ChecklistOptionValue(const std::string& text, int option) {
  // Option k starts after the k-th backslash of "\/" + text.
  const std::string s = "\\/" + text;
  size_t pos = std::string::npos;
  size_t from = 0;
  for (int k = 0; k < option; ++k) {
    pos = s.find('\\', from);
    if (pos == std::string::npos) break;
    from = pos + 1;
  }
  if (option < 1 || pos == std::string::npos) return std::nullopt;
  // A text that ends in a lone backslash has nothing after it.
  std::string part = pos + 2 <= s.size() ? s.substr(pos + 2, 50) : std::string();
  // The option ends where the next one starts.
  const size_t next = part.find("\\/");
  if (next != std::string::npos) part.resize(next);
  const size_t dot = part.find('.');
  return dot == std::string::npos ? std::string() : part.substr(0, dot);
}

}  // namespace qvr
