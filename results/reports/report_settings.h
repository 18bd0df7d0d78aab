#pragma once
// The report settings, formerly Tmgx: the report layout settings (title lines, fonts, margins,
// lines per page, colours, border, orientation, closing text) as one plain value, and the
// report template file (.dtp) that stores them. The preferences window edits them; the preview
// reads it.
//
// A .dtp is plain text, one value per line, CR LF line ends:
//   N, N title lines, M, M header texts, title font, header font, body font, lines per page,
//   title alignment, left margin, top margin, body colour, border (-1/0), row height,
//   K, K closing lines, closing font, closing alignment.
// A font is four lines: name, size in points, colour as a decimal colour value, and three
// "0"/"1" characters for bold, italic, underline. Colours keep the file's decimal values:
// 0x00BBGGRR for plain colours, negative values (high byte 0xFF) for the desktop's system
// colours, which the painter maps to palette roles.
#include <string>
#include <vector>

namespace qvr {

struct ReportFont {
  std::string name;
  int size = 8;    // points
  int color = 0;   // decimal colour value as stored
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const ReportFont&) const = default;
};

// Memo alignment (title and closing lines): 0 left, 1 right, 2 centre.
enum MemoAlignment { kMemoLeft = 0, kMemoRight = 1, kMemoCentre = 2 };

// The desktop's window-text colour as stored in a template.
constexpr int kColorWindowText = -16777208;

struct ReportSettings {
  std::vector<std::string> TitleLines = {"Hasil Pemeriksaan dengan", "Quillmore  (QVR)"};
  ReportFont TitleFont{"Arial", 14, 0xFF0000, true, false, false};  // blue
  int TitleAlignment = kMemoCentre;
  ReportFont HeaderFont{"Times New Roman", 10, 0x800000, false, false, false};  // navy
  ReportFont BodyFont{"Times New Roman", 8, kColorWindowText, false, false, false};
  int BodyColor = 220 + 237 * 256 + 237 * 65536;  // shading of alternate rows
  int RowHeight = 18;                             // body row height (the sample row cg)
  int LeftMargin = 74;                            // left margin, at least 30
  int TopMargin = 97;                             // top margin, at least 50
  int LinesPerPage = 40;                             // lines per page, 20 to 60
  bool Border = false;
  bool Landscape = false;  // landscape; portrait when false
  std::vector<std::string> ClosingLines;  // closing lines
  ReportFont ClosingFont{"Arial", 8, 0, true, false, false};
  int ClosingAlignment = kMemoCentre;

  bool operator==(const ReportSettings&) const = default;
};

// The bounds the window's controls hold their values to.
constexpr int kMinLinesPerPage = 20, kMaxLinesPerPage = 60;
constexpr int kMinLeftMargin = 30, kMinTopMargin = 50;
// What a report template may hold, so that no layout sum overflows: margins within the
// window's range, a row and a font no taller than a page.
constexpr int kMaxMargin = 600;
constexpr int kMaxRowHeight = 1000;
constexpr int kMaxFontSize = 400;
int ClampLinesPerPage(int lines);

// The next title or closing alignment on a double click: left, centre, right, left...
int NextMemoAlignment(int alignment);

// The body row height after the row-height sample was dragged to h: not above the sample
// grid's height - 1, and not below twice the body font size.
int ClampSampleRowHeight(int h, int sampleGridHeight, int bodyFontSize);

// The lines of a report template for these settings and header texts.
std::vector<std::string> ReportTemplateLines(const ReportSettings& s, const std::vector<std::string>& headers);

// What reading a template gives: the settings (those the file holds replaced) and the header
// texts. The header texts replace the caller's column headers.
struct ReportTemplateRead {
  ReportSettings settings;
  std::vector<std::string> headers;
};

// Reads template lines over the current settings. The title lines, header texts, three
// fonts, lines per page and title alignment must be there: a file that ends early there, a
// count beyond the lines left or a number that does not read gives false with the reason in
// error and changes nothing. From the left margin on, a missing line or a value that does not
// read ends the reading quietly, keeping what was read. A margin above kMaxMargin, a row
// height outside 1..kMaxRowHeight or a font size outside 1..kMaxFontSize anywhere gives false
// with the value's name and changes nothing.
bool ParseReportTemplate(const std::vector<std::string>& lines, const ReportSettings& current,
                         ReportTemplateRead& out, std::string& error);

}  // namespace qvr
