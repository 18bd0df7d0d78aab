/*
 * Converts ReportSettings and a list of column headers to and from the template format of one
 * value per line, and clamps single settings. ReportTemplateLines writes counted title lines,
 * counted headers, three fonts of four lines each, the numeric settings, counted closing lines,
 * the closing font and its alignment. ParseReportTemplate reads the same order through Cursor and
 * starts from a copy of the current settings. It returns the result only on success: the part up
 * to the title alignment must be complete, while the rest is read for as long as values are
 * present.
 */
#include "results/reports/report_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qvr {

int ClampLinesPerPage(int lines) { return std::clamp(lines, kMinLinesPerPage, kMaxLinesPerPage); }

// Steps left, centre, right and back to left. Any value that is not left or centre yields left.
int NextMemoAlignment(int alignment) {
  switch (alignment) {
    case kMemoLeft: return kMemoCentre;
    case kMemoCentre: return kMemoRight;
    default: return kMemoLeft;
  }
}

// The upper bound is checked first, so it wins when sampleGridHeight - 1 is below 2 *
// bodyFontSize. Otherwise, for example, h 5 with a body font of 10 becomes 20.
int ClampSampleRowHeight(int h, int sampleGridHeight, int bodyFontSize) {
  if (h > sampleGridHeight - 1) return sampleGridHeight - 1;
  if (h < 2 * bodyFontSize) return 2 * bodyFontSize;
  return h;
}

namespace {

// A font takes four lines: name, size, color, and a three-character style of '0'/'1' flags for
// bold, italic and underline, so bold with underline writes "101".
void AddFont(std::vector<std::string>& out, const ReportFont& f) {
  out.push_back(f.name);
  out.push_back(std::to_string(f.size));
  out.push_back(std::to_string(f.color));
  std::string style = "000";
  if (f.bold) style[0] = '1';
  if (f.italic) style[1] = '1';
  if (f.underline) style[2] = '1';
  out.push_back(style);
}

// A whole number as the template stores it: an optional sign and digits, blanks around
// allowed. Values outside 32 bits do not read.
bool ReadInt(const std::string& text, int& out) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  if (a < b && text[a] == '+') ++a;
  if (a == b) return false;
  int v = 0;
  const auto r = std::from_chars(text.data() + a, text.data() + b, v);
  if (r.ec != std::errc() || r.ptr != text.data() + b) return false;
  out = v;
  return true;
}

// Walks the lines from the first; every read says whether the line was there and read.
class Cursor {
 public:
  // The cursor keeps a reference to the lines, which must outlive it.
  explicit Cursor(const std::vector<std::string>& lines) : lines_(lines) {}
  size_t Left() const { return lines_.size() - pos_; }
  // The count of lines consumed so far. After a line that fails to parse, this equals that line's
  // 1-based number, which the error messages print.
  size_t Pos() const { return pos_; }
  bool Line(std::string& out) {
    if (pos_ >= lines_.size()) return false;
    out = lines_[pos_++];
    return true;
  }
  // The line is consumed even when it does not parse as a number.
  bool Int(int& out) {
    std::string s;
    if (!Line(s)) return false;
    return ReadInt(s, out);
  }
  // The style line is read with "000" appended, so a short line leaves the rest off.
  bool Font(ReportFont& f) {
    ReportFont r;
    std::string style;
    if (!Line(r.name) || !Int(r.size) || !Int(r.color) || !Line(style)) return false;
    style += "000";
    r.bold = style[0] == '1';
    r.italic = style[1] == '1';
    r.underline = style[2] == '1';
    f = r;
    return true;
  }
  // A negative count, or one larger than the lines left, fails without moving the cursor.
  bool Lines(int count, std::vector<std::string>& out) {
    if (count < 0 || static_cast<size_t>(count) > Left()) return false;
    out.assign(lines_.begin() + static_cast<long>(pos_), lines_.begin() + static_cast<long>(pos_) + count);
    pos_ += static_cast<size_t>(count);
    return true;
  }

 private:
  const std::vector<std::string>& lines_;
  size_t pos_ = 0;
};

// Accepts a number (nonzero means true, and the writer stores -1) or the words true/false in any
// letter case. Every blank is removed before the words are compared.
bool ReadBorder(const std::string& text, bool& out) {
  int v = 0;
  if (ReadInt(text, v)) {
    out = v != 0;
    return true;
  }
  std::string t;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "true" || t == "false") {
    out = t == "true";
    return true;
  }
  return false;
}

}  // namespace

// The order here must match the order ParseReportTemplate reads in.
std::vector<std::string> ReportTemplateLines(const ReportSettings& s, const std::vector<std::string>& headers) {
  std::vector<std::string> out;
  out.push_back(std::to_string(s.TitleLines.size()));
  out.insert(out.end(), s.TitleLines.begin(), s.TitleLines.end());
  out.push_back(std::to_string(headers.size()));
  out.insert(out.end(), headers.begin(), headers.end());
  AddFont(out, s.TitleFont);
  AddFont(out, s.HeaderFont);
  AddFont(out, s.BodyFont);
  out.push_back(std::to_string(s.LinesPerPage));
  out.push_back(std::to_string(s.TitleAlignment));
  out.push_back(std::to_string(s.LeftMargin));
  out.push_back(std::to_string(s.TopMargin));
  out.push_back(std::to_string(s.BodyColor));
  out.push_back(s.Border ? "-1" : "0");
  out.push_back(std::to_string(s.RowHeight));
  out.push_back(std::to_string(s.ClosingLines.size()));
  out.insert(out.end(), s.ClosingLines.begin(), s.ClosingLines.end());
  AddFont(out, s.ClosingFont);
  out.push_back(std::to_string(s.ClosingAlignment));
  return out;
}

// Only a copy of the current settings is changed, so on failure `out` is left untouched and only
// `error` is set.
bool ParseReportTemplate(const std::vector<std::string>& lines, const ReportSettings& current,
                         ReportTemplateRead& out, std::string& error) {
  ReportSettings s = current;
  std::vector<std::string> headers;
  Cursor c(lines);
  auto fail = [&](const std::string& what) {
    error = "The report template cannot be read: " + what + " (line " + std::to_string(c.Pos()) + ").";
    return false;
  };

  // The part that must be whole: a damaged file changes nothing.
  int n = 0;
  if (!c.Int(n)) return fail("the number of title lines is missing or not a number");
  if (!c.Lines(n, s.TitleLines)) return fail("the file holds fewer title lines than it announces");
  int m = 0;
  if (!c.Int(m)) return fail("the number of column headers is missing or not a number");
  if (!c.Lines(m, headers)) return fail("the file holds fewer column headers than it announces");
  // A value beyond its range is refused with its name: sums of margins, rows and font
  // sizes of 2e9 would overflow when the page is laid out.
  std::string outOfRange;
  // Only the first out-of-range value is kept for the message.
  const auto within = [&](const char* what, int v, int low, int high) {
    if (v >= low && v <= high) return true;
    if (outOfRange.empty())
      outOfRange = what + std::string(" ") + std::to_string(v) + " is out of range (" + std::to_string(low) +
                   " to " + std::to_string(high) + ")";
    return false;
  };
  if (!c.Font(s.TitleFont)) return fail("the title font is incomplete");
  if (!within("the title font size", s.TitleFont.size, 1, kMaxFontSize)) return fail(outOfRange);
  if (!c.Font(s.HeaderFont)) return fail("the header font is incomplete");
  if (!within("the header font size", s.HeaderFont.size, 1, kMaxFontSize)) return fail(outOfRange);
  if (!c.Font(s.BodyFont)) return fail("the body font is incomplete");
  if (!within("the body font size", s.BodyFont.size, 1, kMaxFontSize)) return fail(outOfRange);
  int lpp = 0;
  if (!c.Int(lpp)) return fail("lines per page is missing or not a number");
  // Lines per page and the title alignment are clamped rather than refused.
  s.LinesPerPage = ClampLinesPerPage(lpp);
  int align = 0;
  if (!c.Int(align)) return fail("the title alignment is missing or not a number");
  s.TitleAlignment = std::clamp(align, 0, 2);

  // From here a missing or unreadable value ends the reading, keeping what was read.
  [&] {
    int v = 0;
    // A margin below its minimum is raised to the minimum before the range check, so only values
    // above kMaxMargin are out of range.
    if (!c.Int(v) || !within("the left margin", std::max(v, kMinLeftMargin), kMinLeftMargin, kMaxMargin)) return;
    s.LeftMargin = std::max(v, kMinLeftMargin);
    if (!c.Int(v) || !within("the top margin", std::max(v, kMinTopMargin), kMinTopMargin, kMaxMargin)) return;
    s.TopMargin = std::max(v, kMinTopMargin);
    if (!c.Int(v)) return;
    s.BodyColor = v;
    std::string line;
    bool border = false;
    if (!c.Line(line) || !ReadBorder(line, border)) return;
    s.Border = border;
    if (!c.Int(v) || !within("the row height", v, 1, kMaxRowHeight)) return;
    s.RowHeight = v;
    int k = 0;
    if (!c.Int(k)) return;
    // Once the count is read, the old closing lines are dropped. A file ending partway through
    // them keeps only the lines read, and a negative count leaves none.
    s.ClosingLines.clear();
    if (k < 0) return;
    for (int i = 0; i < k; ++i) {
      if (!c.Line(line)) return;
      s.ClosingLines.push_back(line);
    }
    ReportFont closing;
    if (!c.Font(closing) || !within("the closing font size", closing.size, 1, kMaxFontSize)) return;
    s.ClosingFont = closing;
    if (!c.Int(v)) return;
    s.ClosingAlignment = std::clamp(v, 0, 2);
  }();
  // An out-of-range value in the optional part still fails the whole read, even though earlier
  // values in that part were already stored in the local copy.
  if (!outOfRange.empty()) return fail(outOfRange);

  out.settings = s;
  out.headers = std::move(headers);
  error.clear();
  return true;
}

}  // namespace qvr
