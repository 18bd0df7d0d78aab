/*
 * Converts stored one-line texts to editable multi-line ones and back, and holds the long-text
 * editor's session: Open decodes the text for the box, and Accept encodes the result.
 */
#include "designer/editors/longtext.h"

#include "designer/render/layout.h"

namespace qvr {

std::string EncodeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\\/";
      // A CR LF pair yields one "\/", not two: "a\r\nb" becomes "a\/b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeLineBreaks(const std::string& text) {
  // The painters split stored texts with the same routine.
  std::string out;
  bool first = true;
  for (const std::string& line : DecodeLineBreakLines(text)) {
    if (!first) out += "\r\n";
    out += line;
    first = false;
  }
  return out;
}

void LongTextEditor::Open(const std::string& text) {
  Result = "!!";
  Changed = false;
  OpeningText = text;
  EditorText = DecodeLineBreaks(text);
}

void LongTextEditor::Accept(const std::string& shownText) {
  EditorText = shownText;
  Result = EncodeLineBreaks(shownText);
  // The coded forms are compared, so changing only LF to CR LF leaves Changed false.
  Changed = Result != OpeningText;
}

}  // namespace qvr
