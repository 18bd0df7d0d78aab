/*
 * Builds the printable HTML pages of the results and puts them on disk. ScoreHtml lays out one row
 * per sheet in six fixed columns, and ResultHtml lays out a group grid from its third column on.
 * Both pages start with the shared style head and the border strings, stripe rows through
 * RowOpener, and pass every grid text through HtmlEscape. HtmlPageDate and HtmlPageTime give the
 * heading's date and time, and WriteAndOpenHtml saves a page as print.html and hands it to the
 * outputs to open.
 */
#include "results/commands/htmlpages.h"

#include <QDateTime>
#include <QLocale>

#include "engine/core/files.h"
#include "results/commands/datacommands.h"
#include "results/data/datahost.h"

namespace qvr {

namespace {

// Style rules for the three row classes that the pages use: heading rows, odd rows and even rows.
constexpr const char* kHead =
    "<html><head><style>"
    "tr.judul {  background-color: #aaaaaa;font-size:8pt;font-weight:bold;font-family:Verdana;}"
    "tr.ganjil {  color: #000000; background-color: #fdfdfd;font-size:8pt;font-family:Verdana;}"
    "tr.genap {  color: #000000; background-color: #efefef;font-size:8pt;font-family:Verdana;}"
    "</style></head><body width=650>";
// Cells draw only their left and bottom borders, so neighbours in a collapsed table do not draw
// one line twice; headings add kB2 to get all four.
constexpr const char* kB1 =
    "border-left-style: solid; border-left-width: 1; border-bottom-style: solid; "
    "border-bottom-width: 1;";
constexpr const char* kB2 =
    " border-right-style: solid; border-right-width: 1; border-top-style: solid; "
    "border-top-width: 1;";

// Striping follows the grid row index, not the shown number: row 1 is "ganjil" and row 2 is
// "genap".
std::string RowOpener(int row) { return row % 2 == 1 ? "<tr class=ganjil>" : "<tr class=genap>"; }

}  // namespace

// Only the four characters below become entities; every other byte is copied, so the output is
// never shorter than the input.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Rows of the two grids are matched by index: the id and name of row r come from idGrid, and its
// true, false and score counts come from the same row r of scoreGrid.
std::string ScoreHtml(const StringGrid& idGrid, const StringGrid& scoreGrid, const std::string& date,
                      const std::string& time) {
  const std::string b1b2 = std::string(kB1) + kB2;
  std::string s = kHead;
  s += "<table align=center width=640px cellpadding=\"4\" style=\"border-collapse: collapse\" "
       "bordercolor=\"#111111\"><tr height=40><td align=center colspan=6><h4>QVR Scoring Result, ";
  s += HtmlEscape(date) + " " + HtmlEscape(time) + "</h4></td>";
  s += "<tr align=center class=judul>";
  const std::pair<const char*, const char*> heads[6] = {{"41", "No."},    {"144", "ID"},
                                                        {"298", "Name"},  {"45", "True"},
                                                        {"42", "False"},  {"64", "Score"}};
  for (const auto& [width, title] : heads)
    s += std::string("<th width=") + width + " style=\"" + b1b2 + "\">" + title + "</th>";
  s += "</tr>";
  // Every sheet, from the first row below the headings, numbered from 1.
  const int first = idGrid.FixedRows();
  for (int r = first; r < idGrid.RowCount(); ++r) {
    s += RowOpener(r);
    // With one fixed row, grid row 1 is shown as number 1.
    s += std::string("<td align=right style=\"") + kB1 + "\">" + std::to_string(r - first + 1) + "</td>";
    s += std::string("<td align=center style=\"") + kB1 + "\">" + HtmlEscape(idGrid.Cell(1, r)) + "</td>";
    s += std::string("<td style=\"") + kB1 + "\">" + HtmlEscape(idGrid.Cell(2, r)) + "</td>";
    s += std::string("<td align=right style=\"") + kB1 + "\">" + HtmlEscape(scoreGrid.Cell(0, r)) + "</td>";
    s += std::string("<td align=right style=\"") + kB1 + "\">" + HtmlEscape(scoreGrid.Cell(1, r)) + "</td>";
    // Only the last cell closes the right edge of the table; the top edges come from the bottom
    // borders of the row above.
    s += std::string("<td align=right style=\"") + kB1 +
         " border-right-style: solid; border-right-width: 1;\">" + HtmlEscape(scoreGrid.Cell(2, r)) +
         "</td></tr>";
  }
  s += "</table></body></html>";
  return s;
}

std::string ResultHtml(const StringGrid& groupGrid, const std::string& date, const std::string& time) {
  const std::string b1b2 = std::string(kB1) + kB2;
  std::string s = kHead;
  s += "<table align=center width=640px cellpadding=\"1\" style=\"border-collapse: collapse\" "
       "bordercolor=\"#111111\"><tr height=40><td align=center colspan=";
  s += std::to_string(groupGrid.ColCount()) + "><h4>QVR Result, ";
  s += HtmlEscape(date) + " " + HtmlEscape(time) + "</h4></td>";
  s += "<tr align=center class=judul>";
  // Columns 0 and 1 are left out of both the headings and the rows.
  for (int c = 2; c < groupGrid.ColCount(); ++c)
    s += "<th align=center style=\"" + b1b2 + "\">" + HtmlEscape(groupGrid.Cell(c, 0)) + "</th>";
  s += "</tr>";
  // Row 0 is taken as the only heading row, whatever FixedRows says.
  for (int r = 1; r < groupGrid.RowCount(); ++r) {
    s += RowOpener(r);
    for (int c = 2; c < groupGrid.ColCount(); ++c)
      s += "<td align=center style=\"" + b1b2 + "\">" + HtmlEscape(groupGrid.Cell(c, r)) + "</td>";
    s += "</tr>";
  }
  s += "</table></body></html>";
  return s;
}

std::string HtmlPageDate() {
  return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

std::string HtmlPageTime() {
  return QLocale().toString(QTime::currentTime(), QLocale::LongFormat).toStdString();
}

// Returns an empty path after showing the reason when the write fails, and nothing is opened in
// that case.
std::filesystem::path WriteAndOpenHtml(const std::string& page, const std::filesystem::path& folder,
                                       DataWindowHost& host, DataCommandOutputs& outputs) {
  const std::filesystem::path file = folder / "print.html";
  if (std::string why; !WriteFileAtomic(file, page + "\r\n", DiskSync::Now, &why)) {
    host.ShowMessage(why);
    return {};
  }
  outputs.OpenFile(file.string());
  return file;
}

}  // namespace qvr
