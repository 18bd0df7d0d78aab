#pragma once
// The long-text editor's state and the line-break coding of stored texts.
//
// Stored object texts are one line: a line break inside a text is kept as the two
// characters "\/", in the object and in the saved sheet file, and the painters and the extractor
// split at them. A text that itself holds "\/" comes back as a line break.
#include <string>

namespace qvr {

// Every line break (CR LF, LF or CR alike) becomes "\/", so no raw line break ever reaches
// the design file, whose lines it would break.
std::string EncodeLineBreaks(const std::string& text);
// Every "\/" becomes CR LF.
std::string DecodeLineBreaks(const std::string& text);

struct LongTextEditor {
  std::string Result = "!!";  // "!!": cancelled
  bool Changed = false;
  std::string OpeningText;
  std::string EditorText;  // what the text box shows, with real line breaks

  // EditLongText: starts a session on a stored text.
  void Open(const std::string& text);
  // "OK": the text box's text, coded, is the result; Changed tells whether it differs.
  void Accept(const std::string& shownText);
};

}  // namespace qvr
