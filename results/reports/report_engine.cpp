/*
 * Lays out, draws, prints and exports a table report held in a header grid and a body grid.
 * PreviewGrid and PreviewGridPair copy source grids into Header (row 1 holds the column titles)
 * and Body. They may load a template that replaces Settings and titles, widen columns to their
 * texts, and call LayoutReport. LayoutReport splits the rows into pages (PageBounds) and the
 * columns into parts that fit the page width (HorizontalParts). DrawReportPage then draws one page
 * of the selected part; RenderPage uses it at scale 1 for the preview, PrintPages at the device's
 * scale. Messages and rights go through a host that is never null.
 */
#include "results/reports/report_engine.h"

#include <QDate>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "results/reports/report_style.h"

namespace qvr {

// Shared default host, taken whenever a null host is given, so host_ never needs a null check.
ReportHost& NullReportHost() {
  static ReportHost none;
  return none;
}

// The column count is the larger of the width count and the longest row. Rows of 2 and 5 cells
// with 3 widths give 5 columns, and the widths set only columns 0 to 2.
StringGrid GridFromRows(const std::vector<std::vector<std::string>>& rows, int fixedRows,
                        const std::vector<int>& colWidths) {
  size_t cols = colWidths.size();
  for (const auto& r : rows) cols = std::max(cols, r.size());
  StringGrid grid(static_cast<int>(cols), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) grid.SetRowCells(static_cast<int>(r), rows[r]);
  grid.SetFixedRows(fixedRows);
  for (size_t c = 0; c < colWidths.size(); ++c) grid.SetColWidth(static_cast<int>(c), colWidths[c]);
  return grid;
}

ReportEngine::ReportEngine(ReportHost* host) : host_(host ? host : &NullReportHost()) {
  // Row 1 holds the column titles that templates, previews and exports read; row 0 is given a
  // height of 4.
  Header.SetSize(1, 2);
  Header.SetRowHeight(0, 4);
}

void ReportEngine::SetHost(ReportHost* host) { host_ = host ? host : &NullReportHost(); }

// ---------------------------------------------------------------------------------------
// Templates

std::filesystem::path ReportEngine::ResolveTemplateName(const std::string& name) const {
  // Backslashes become slashes and a missing extension becomes .dtp. So \statistik becomes
  // /statistik.dtp, whose parent is the root, and it resolves to DataFolder/statistik.dtp, or to
  // the startup folder when DataFolder is empty. A relative name goes under the startup folder,
  // which is the working folder when StartupFolder is empty.
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  std::filesystem::path p(n);
  if (!p.has_extension()) p += ".dtp";
  const std::filesystem::path startup = StartupFolder.empty() ? WorkingFolder() : StartupFolder;
  std::filesystem::path full;
  // "\statistik.dtp" means the data folder, never the root of the disk.
  const bool dataFolderName = !n.empty() && n[0] == '/' && p.parent_path() == "/";
  if (dataFolderName)
    full = (DataFolder.empty() ? startup : DataFolder) / p.filename();
  else if (p.is_absolute())
    full = p;
  else
    full = startup / p;
  return ResolvePathNoCase(full);
}

void ReportEngine::LoadReportTemplate(const std::string& name) {
  const std::filesystem::path path = ResolveTemplateName(name);
  ReportTemplatePath = path.string();
  if (!NameExists(path)) return;  // kept as the name a Save creates
  std::string why;
  // A read failure shows the reader's reason, or a generic one when none is given, and leaves
  // Settings and the titles unchanged.
  const auto lines = ReadLines(path, FileKind::Template, &why);
  if (!lines) {
    host_->ShowMessage(why.empty() ? "The report template cannot be read: " + path.string() : why);
    return;
  }
  ReportTemplateRead read;
  std::string error;
  if (!ParseReportTemplate(*lines, Settings, read, error)) {
    host_->ShowMessage(error + "\r\n" + path.string());
    return;
  }
  // Settings are replaced only after a successful parse, so a template that fails to parse changes
  // nothing.
  Settings = read.settings;
  // Titles are copied up to the smaller count: extra titles in the file are dropped, and columns
  // beyond them keep their titles.
  const int m = std::min(static_cast<int>(read.headers.size()), Header.ColCount());
  for (int c = 0; c < m; ++c) Header.SetCell(c, 1, read.headers[static_cast<size_t>(c)]);
}

bool ReportEngine::SaveReportTemplate(const std::filesystem::path& path) {
  // The path is recorded even when writing fails. Every title in row 1 is saved, empty ones
  // included.
  ReportTemplatePath = path.string();
  std::vector<std::string> headers;
  for (int c = 0; c < Header.ColCount(); ++c) headers.push_back(Header.Cell(c, 1));
  if (!WriteLinesAtomic(path, ReportTemplateLines(Settings, headers))) {
    host_->ShowMessage("Cannot create file \"" + path.string() + "\".");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Report calls

namespace {

// Drops what follows the last dot only when that dot comes after the last slash, with backslashes
// turned into slashes first. reports\list.dtp gives reports/list, while a.b/list stays as it is.
std::string WithoutExtension(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  const size_t slash = p.rfind('/');
  const size_t dot = p.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p;
}

}  // namespace

bool ReportEngine::PreviewGrid(const std::string& templateName, const std::string& caption, const StringGrid& grid) {
  // Rows above FixedRows are not copied to the body, and only grid row 0 supplies titles. With
  // FixedRows of 0, row 0 is both the title row and the first body row.
  const int first = std::min(grid.FixedRows(), grid.RowCount());
  const int cols = grid.ColCount();
  Body.SetSize(cols, grid.RowCount() - first);
  Body.SetFixedRows(0);
  for (int r = first; r < grid.RowCount(); ++r) Body.SetRowCells(r - first, grid.Row(r));
  Header.SetSize(cols, 2);
  Header.ClearCells();
  Header.SetRowCells(1, grid.Row(0));
  for (int c = 0; c < cols; ++c) Header.SetColWidth(c, grid.ColWidth(c));
  ColumnAlign.assign(static_cast<size_t>(cols), 0);
  CaptionLines = {caption};
  // The template loads after the titles are set, so titles stored in it overwrite the grid's.
  if (!templateName.empty()) LoadReportTemplate(templateName);
  ExportName = WithoutExtension(CurrentTemplatePath) + "_" + WithoutExtension(templateName);
  WidenColumnsToTexts();
  return LayoutReport();
}

bool ReportEngine::PreviewGridPair(const std::string& caption, const StringGrid& grid1, const StringGrid& grid2) {
  // Puts grid2's columns to the right of grid1's. The body's row count and first row come from
  // grid1 alone, and grid2 is read at those same row numbers.
  const int first = std::min(grid1.FixedRows(), grid1.RowCount());
  const int n1 = grid1.ColCount(), n2 = grid2.ColCount();
  const int rows = grid1.RowCount() - first;
  Body.SetSize(n1 + n2, rows);
  Body.SetFixedRows(0);
  Header.SetSize(n1 + n2, 2);
  Header.ClearCells();
  ColumnAlign.assign(static_cast<size_t>(n1 + n2), 0);
  for (int c = 0; c < n1; ++c) {
    Header.SetColWidth(c, grid1.ColWidth(c));
    Header.SetCell(c, 1, grid1.Cell(c, 0));
  }
  for (int c = 0; c < n2; ++c) {
    Header.SetColWidth(n1 + c, grid2.ColWidth(c));
    Header.SetCell(n1 + c, 1, grid2.Cell(c, 0));
    // grid2's columns are right-aligned (2); grid1's stay left-aligned (0).
    ColumnAlign[static_cast<size_t>(n1 + c)] = 2;
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < n1; ++c) Body.SetCell(c, r, grid1.Cell(c, first + r));
    for (int c = 0; c < n2; ++c) Body.SetCell(n1 + c, r, grid2.Cell(c, first + r));
  }
  if (n1 + n2 > 0) Header.SetColWidth(0, 2 * Header.ColWidth(0));
  // The template from the last load or save is reloaded only when its resolved file exists;
  // otherwise it is skipped without a message.
  if (!ReportTemplatePath.empty()) {
    const std::string path = ReportTemplatePath;
    if (NameExists(ResolveTemplateName(path))) LoadReportTemplate(path);
  }
  CaptionLines.clear();
  // A caption is followed by a line of one space, which prints as an empty line.
  if (!caption.empty()) CaptionLines = {caption, " "};
  ExportName = WithoutExtension(CurrentTemplatePath) + "_qvr";
  WidenColumnsToTexts();
  return LayoutReport();
}

bool ReportEngine::ApplyLayout() { return LayoutReport(); }

// Column widths only grow here, never shrink. Each width is checked against its title and its body
// texts in the report's fonts.
void ReportEngine::WidenColumnsToTexts() {
  // Texts are measured in the report's fonts at the preview's resolution, which needs the
  // program's screen side; without it the columns keep the widths they were given.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QImage page(1, 1, QImage::Format_RGB32);
  // Dots per metre are the preview DPI divided by 0.0254 metres per inch, rounded. Fonts bound to
  // this 1-pixel image therefore measure as they draw on a preview page.
  page.setDotsPerMeterX(static_cast<int>(kPreviewDpi / 0.0254 + 0.5));
  page.setDotsPerMeterY(static_cast<int>(kPreviewDpi / 0.0254 + 0.5));
  const QFontMetrics header(QFont(ReportQFont(Settings.HeaderFont), &page));
  const QFontMetrics body(QFont(ReportQFont(Settings.BodyFont), &page));
  auto width = [](const QFontMetrics& m, std::string_view s) {
    return m.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  };
  // The set holds views into Body's cells, so each distinct text is measured once per column; Body
  // does not change while the views are in use.
  std::unordered_set<std::string_view> measured;
  for (int c = 0; c < Header.ColCount(); ++c) {
    // A column of 16 or less is a hidden one and is never drawn.
    if (Header.ColWidth(c) <= 16) continue;
    int widest = width(header, Header.Cell(c, 1));
    if (c == 0) {
      // Column 0 prints the running row number.
      widest = std::max(widest, width(body, std::to_string(std::max(1, Body.RowCount()))));
    } else {
      // Texts of less than half the longest one's length cannot be the widest.
      size_t longest = 0;
      for (int r = 0; r < Body.RowCount(); ++r) longest = std::max(longest, Body.Cell(c, r).size());
      measured.clear();
      for (int r = 0; r < Body.RowCount(); ++r) {
        const std::string& cell = Body.Cell(c, r);
        // Empty cells, cells under half the longest byte length, and repeated texts are skipped.
        // With a longest cell of 10 bytes, a 4-byte cell is never measured.
        if (cell.empty() || 2 * cell.size() < longest || !measured.insert(cell).second) continue;
        widest = std::max(widest, width(body, cell));
      }
    }
    // On a printer the columns grow by 0.93 of its scale and the texts by all of it; two
    // pixels more keep neighbouring texts apart.
    const int need = static_cast<int>(std::ceil(widest / 0.93)) + 2;
    if (Header.ColWidth(c) < need) Header.SetColWidth(c, need);
  }
}

// ---------------------------------------------------------------------------------------
// Layout

int ReportEngine::UsableWidth() const {
  // Page width less 1.25 left margins, rounded half to even, and at least 1.
  return std::max(1, RoundHalfEven(ReportPageWidth() - 1.25 * Settings.LeftMargin));
}

void ReportEngine::BuildPageList() {
  // Bounds are 0, L, 2L and so on, ending with the row count, over rows / L + 1 pages. 50 rows at
  // L = 20 give 0, 20, 40, 50, while 40 rows give 0, 20, 40, 40, whose last page is empty.
  // PageChecked gets one flag per non-empty page, all checked.
  const int L = ClampLinesPerPage(Settings.LinesPerPage);
  const int rows = BodyRowCount();
  const int pages = rows / L + 1;
  PageBounds.assign(1, 0);
  for (int k = 1; k < pages; ++k) PageBounds.push_back(k * L);
  PageBounds.push_back(rows);
  PageChecked.assign(static_cast<size_t>(PageCount()), true);
}

int ReportEngine::PageCount() const {
  // Counts only pages that hold rows, so no rows give 0.
  int n = 0;
  for (size_t k = 1; k < PageBounds.size(); ++k)
    if (PageBounds[k] > PageBounds[k - 1]) ++n;
  return n;
}

std::vector<std::string> ReportEngine::PageListItems() const {
  std::vector<std::string> out;
  for (size_t k = 1; k < PageBounds.size(); ++k) {
    if (PageBounds[k] <= PageBounds[k - 1]) continue;
    // Items number pages by their index in PageBounds and show the 1-based first and last rows,
    // such as "2. 21-40".
    out.push_back(std::to_string(k) + ". " + std::to_string(PageBounds[k - 1] + 1) + "-" +
                  std::to_string(PageBounds[k]));
  }
  return out;
}

std::vector<std::string> ReportEngine::PartListItems() const {
  std::vector<std::string> out;
  // Each part reads "first-end", where end is the first column after the part.
  for (int k = 0; k < PartCount(); ++k)
    out.push_back(std::to_string(HorizontalParts[static_cast<size_t>(k)]) + "-" +
                  std::to_string(HorizontalParts[static_cast<size_t>(k) + 1]));
  return out;
}

std::string ReportEngine::PageLabel(int page, int part) const {
  std::string s = std::to_string(page);
  // A letter is added only when there are several parts: page 3, part 1 gives 3-B, and after Z the
  // letters start again at A.
  if (PartCount() > 1) s += "-" + std::string(1, static_cast<char>('A' + part % 26));
  return s;
}

bool ReportEngine::LayoutReport() {
  const int n = ColumnCount();
  // A report that does not fit the tables is refused before anything is laid out.
  const int L = ClampLinesPerPage(Settings.LinesPerPage);
  // Pages with rows round up: 41 rows at 20 lines make 3.
  const int pagesWithRows = (BodyRowCount() + L - 1) / L;
  if (n > kMaxReportColumns || pagesWithRows > kMaxReportPages) {
    // A refusal resets the column positions, parts, page list and page checks before the message.
    ColumnX.assign(1, 0);
    HorizontalParts.clear();
    PageBounds.assign(1, 0);
    PageChecked.clear();
    host_->ShowMessage(n > kMaxReportColumns
                           ? "This report has " + std::to_string(n) + " columns; a report holds at most " +
                                 std::to_string(kMaxReportColumns) + "."
                           : "This report has " + std::to_string(BodyRowCount()) + " rows, more than " +
                                 std::to_string(kMaxReportPages) + " pages of " + std::to_string(L) +
                                 " lines; a report holds at most " + std::to_string(kMaxReportPages) +
                                 " pages.");
    return false;
  }
  Body.SetColCount(n);
  // Body takes the header's column count and widths, so drawing and exports read one width per
  // column.
  for (int c = 0; c < n; ++c) Body.SetColWidth(c, Header.ColWidth(c));
  BuildPageList();
  PrintScaleX = PrintScaleY = 1.0;
  ColumnAlign.resize(static_cast<size_t>(n), 0);

  ColumnX.assign(static_cast<size_t>(n) + 1, 0);
  // Each column starts at the previous start plus the previous width and a 4-pixel gap; ColumnX[n]
  // is the table's right end.
  for (int i = 0; i < n; ++i) ColumnX[static_cast<size_t>(i) + 1] = ColumnX[static_cast<size_t>(i)] + Header.ColWidth(i) + 4;

  // Parts: columns are added while the part is narrower than the usable width; the column
  // that crosses it opens the next part. Every column lands in a part.
  const int U = UsableWidth();
  std::vector<int> b{0};
  int c = 0;
  while (c < n) {
    int sum = 0;
    while (sum < U && c < n) {
      sum += Header.ColWidth(c) + 4;
      ++c;
    }
    // A part that never reaches U takes all the remaining columns. Otherwise it ends before the
    // last column counted. With U = 300 and five columns of 96 (100 with the gap), the parts are
    // 0-2 and 2-5.
    const int end = sum < U ? n : c - 1;
    // An end that is not past the last bound opens no part. A first column wider than U alone
    // gives end 0, and counting goes on from there.
    if (end > b.back()) b.push_back(end);
    if (end == n) break;
  }
  if (b.back() < n) b.push_back(n);
  if (b.size() == 1) b.push_back(0);  // no columns: one empty part
  HorizontalParts = b;
  // A new layout starts at the first part and page, then tells the host through ReportLaidOut.
  SelectedPart = 0;
  CurrentPage = 1;
  host_->ReportLaidOut();
  return true;
}

// ---------------------------------------------------------------------------------------
// Drawing

int ReportEngine::Scaled(double v, double scale) const { return RoundHalfEven(v * scale); }
// Adds the left margin to a table position, then scales it for the device.
int ReportEngine::MapX(int x) const { return RoundHalfEven((x + Settings.LeftMargin) * PrintScaleX); }
// Top of row r of height lh below curY, scaled vertically.
int ReportEngine::MapRow(int r, int lh, int curY) const { return RoundHalfEven((double(r) * lh + curY) * PrintScaleY); }

namespace {

// VCL draws text with its top-left corner at (x, y), over the brush when one is set.
void TextOut(QPainter& p, int x, int y, const std::string& text, const QColor* background) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (background) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(*background);
  } else {
    p.setBackgroundMode(Qt::TransparentMode);
  }
  // drawText takes the baseline, so the ascent is added to put the text's top at y.
  p.drawText(x, y + p.fontMetrics().ascent(), s);
}

int TextWidth(QPainter& p, const std::string& text) {
  return p.fontMetrics().horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void SetFont(QPainter& p, const ReportFont& f) {
  // The font is built for the painter's device, so its size follows that device's resolution; the
  // pen takes the font's colour.
  p.setFont(QFont(ReportQFont(f), p.device()));
  p.setPen(ReportColor(f.color));
}

// Right and centre offsets are negative when the text is wider than width; any other alignment
// keeps the text at the left edge.
int MemoOffset(int alignment, int width, int textWidth) {
  if (alignment == kMemoRight) return width - textWidth;
  if (alignment == kMemoCentre) return (width - textWidth) / 2;
  return 0;
}

// A title, caption or closing line aligned over the table that starts at x0 (width wide).
// A line that the alignment would put partly off the page (a long caption over a narrow
// table) is kept between the page's margins instead, the table's left margin on each side:
// it starts at the table's left edge, or is moved left so that it ends at the right
// margin, and one wider than the room between the margins is drawn in a smaller size.
void DrawMemoLine(QPainter& p, int x0, int alignment, int width, int pageWidth, int y, const std::string& line) {
  const QFont kept = p.font();
  int textWidth = TextWidth(p, line);
  int x = x0 + MemoOffset(alignment, width, textWidth);
  if (x < 0 || x + textWidth > pageWidth) {
    const int room = std::max(1, pageWidth - 2 * x0);
    QFont smaller = kept;
    const bool points = kept.pointSizeF() > 0;
    double size = points ? kept.pointSizeF() : kept.pixelSize();
    while (textWidth > room && size > 1) {
      // Each pass scales the size by room over text width and takes 0.25 more off, until the line
      // fits or the size reaches 1. A 12-point line of 500 pixels in 400 of room goes to 9.35
      // points and is measured again.
      size = std::max(1.0, size * room / textWidth - 0.25);
      if (points) smaller.setPointSizeF(size);
      else smaller.setPixelSize(static_cast<int>(size));
      p.setFont(smaller);
      textWidth = TextWidth(p, line);
    }
    x = x0 + std::max(0, MemoOffset(alignment, width, textWidth));
    // The line ends before pageWidth - x0 but never starts left of x0; x0 wins when both cannot
    // hold.
    x = std::max(x0, std::min(x, pageWidth - x0 - textWidth));
  }
  TextOut(p, x, y, line, nullptr);
  p.setFont(kept);
}

}  // namespace

void ReportEngine::DrawClosingBlock(QPainter& p, int alignWidth) {
  SetFont(p, Settings.ClosingFont);
  const int lh = RoundHalfEven(Settings.ClosingFont.size * 1.7);
  const int k = static_cast<int>(Settings.ClosingLines.size());
  const int footerY = ReportPageHeight() - 50;
  const int pageWidth = Scaled(ReportPageWidth(), PrintScaleX);
  for (int i = 0; i < k; ++i) {
    const std::string& line = Settings.ClosingLines[static_cast<size_t>(i)];
    // Lines stack upward from the footer: line i sits at footerY - (k + 1 - i) * lh, so the last
    // line is two lines above the footer text.
    const int y = RoundHalfEven((double(i - k - 1) * lh + footerY) * PrintScaleY);
    DrawMemoLine(p, MapX(0), Settings.ClosingAlignment, alignWidth, pageWidth, y, line);
  }
}

void ReportEngine::DrawReportPage(QPainter& p, int k) {
  const int n = ColumnCount();
  // Nothing is drawn without a layout that matches the current column count.
  if (ColumnX.size() != static_cast<size_t>(n) + 1 || PartCount() == 0) return;  // not laid out
  const QColor white(Qt::white);
  const int TM = Settings.TopMargin, LM = Settings.LeftMargin;
  const double sx = PrintScaleX, sy = PrintScaleY;
  p.save();

  // Title block and caption lines.
  int curY = TM;
  SetFont(p, Settings.TitleFont);
  int lh = RoundHalfEven(Settings.TitleFont.size * 1.7);
  const int x0 = MapX(ColumnX[0]);
  const int pageWidth = Scaled(ReportPageWidth(), sx);
  // A, the width that titles align over, is the table's width cut at the page's right edge.
  const int A = std::min(MapX(ColumnX[static_cast<size_t>(n)]) - x0, pageWidth - x0);
  const int titleLines = static_cast<int>(Settings.TitleLines.size());
  for (int i = 0; i < titleLines; ++i) {
    const std::string& line = Settings.TitleLines[static_cast<size_t>(i)];
    DrawMemoLine(p, x0, Settings.TitleAlignment, A, pageWidth, MapRow(i, lh, curY), line);
  }
  for (size_t j = 0; j < CaptionLines.size(); ++j) {
    const std::string& line = CaptionLines[j];
    DrawMemoLine(p, x0, Settings.TitleAlignment, A, pageWidth, MapRow(titleLines + static_cast<int>(j), lh, curY),
                 line);
  }
  // Titles and captions share the title line height; the header starts below them.
  curY = TM + (titleLines + static_cast<int>(CaptionLines.size())) * lh;

  // Header of the selected part, shifted so that its first column starts at the margin.
  const int part = std::clamp(SelectedPart, 0, PartCount() - 1);
  const int F = HorizontalParts[static_cast<size_t>(part)];
  const int E = HorizontalParts[static_cast<size_t>(part) + 1];
  // S shifts the part so that column F starts at the scaled left margin: MapX(ColumnX[F]) - S
  // equals Scaled(LM).
  const int S = MapX(ColumnX[static_cast<size_t>(F)]) - Scaled(LM, sx);
  auto cellX = [&](int c, const std::string& text) {
    const int w = Scaled(Header.ColWidth(c), sx);
    const int align = c < static_cast<int>(ColumnAlign.size()) ? ColumnAlign[static_cast<size_t>(c)] : 0;
    int off = 0;
    // Alignment 1 centres and 2 right-aligns the text within the scaled column width.
    if (align == 1) off = (w - TextWidth(p, text)) / 2;
    if (align == 2) off = w - TextWidth(p, text);
    return MapX(ColumnX[static_cast<size_t>(c)]) - S + off;
  };
  // Matches the hidden-column rule above: columns of about 16 or less are skipped.
  auto drawn = [&](int c) { return Scaled(Header.ColWidth(c), sx) > 16 * sx; };
  SetFont(p, Settings.HeaderFont);
  lh = RoundHalfEven(Settings.HeaderFont.size * 1.7);
  for (int c = F; c < E; ++c)
    if (drawn(c)) TextOut(p, cellX(c, Header.Cell(c, 1)), RoundHalfEven((curY + 6) * sy), Header.Cell(c, 1), &white);
  curY += 2 * lh;

  // Body rows in bands, shaded from the first; column 0 numbers the rows over the report.
  SetFont(p, Settings.BodyFont);
  lh = Settings.RowHeight;
  // drop lowers each text by a third of the room the row leaves over the font size: rows of 20
  // with font size 14 drop it by 2.
  const int drop = (lh - Settings.BodyFont.size) / 3;
  const QColor band = ReportColor(Settings.BodyColor);
  int lastRowTop = -1;
  const bool pageOk = k >= 1 && static_cast<size_t>(k) < PageBounds.size();
  if (pageOk) {
    const int r0 = PageBounds[static_cast<size_t>(k) - 1], r1 = PageBounds[static_cast<size_t>(k)];
    for (int r = r0; r < r1; ++r) {
      const int t = r - r0;
      const int y = MapRow(t, lh, curY);
      // Shading restarts on each page with its first row, and texts on shaded rows get the band
      // colour behind them.
      const bool shaded = t % 2 == 0;
      if (shaded) {
        p.fillRect(QRect(x0, y, MapX(ColumnX[static_cast<size_t>(n)]) - x0, MapRow(t + 1, lh, curY) - y), band);
      }
      for (int c = F; c < E; ++c) {
        if (!drawn(c)) continue;
        // Column 0 shows the row's number over the whole report (r + 1) in place of its body cell.
        const std::string text = c == 0 ? std::to_string(r + 1) : Body.Cell(c, r);
        TextOut(p, cellX(c, text), y + drop, text, shaded ? &band : &white);
      }
      lastRowTop = y;
    }
    // The closing block on the last page that holds rows.
    int lastPage = 0;
    // Only the last bound that adds rows counts, so an empty trailing page never gets the closing
    // block.
    for (size_t q = 1; q < PageBounds.size(); ++q)
      if (PageBounds[q] > PageBounds[q - 1]) lastPage = static_cast<int>(q);
    if (k == lastPage) DrawClosingBlock(p, A);
  }

  // Footer.
  const int footerY = ReportPageHeight() - 50;
  ReportFont footer{"Times New Roman", 8, 0, false, false, false};
  SetFont(p, footer);
  // Date in the system locale's short format, taken at drawing time.
  const std::string date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  TextOut(p, Scaled(40, sx), Scaled(30, sy), date, &white);
  TextOut(p, Scaled(ReportPageWidth() - 80, sx), Scaled(30, sy), PageLabel(k, part), &white);
  footer.size = 6;
  SetFont(p, footer);
  const std::string name = std::filesystem::path(ReportTemplatePath).filename().string();
  TextOut(p, Scaled(40, sx), Scaled(footerY, sy), ReportTitle + " - " + name, &white);
  TextOut(p, Scaled(ReportPageWidth() - 100, sx), Scaled(footerY, sy), "by QVR", &white);

  // Border.
  if (Settings.Border) {
    const int top = Scaled(TM - 20, sy);
    // The border ends 30 below the last drawn row's top, or below curY when the page drew no rows,
    // and stands 20 outside the table on each side.
    const int bottom = (lastRowTop >= 0 ? lastRowTop : RoundHalfEven(curY * sy)) + Scaled(30, sy);
    p.setPen(QPen(Qt::black));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(x0 - Scaled(20, sx), top),
                     QPoint(MapX(ColumnX[static_cast<size_t>(n)]) + Scaled(20, sx), bottom)));
  }
  p.restore();
}

QImage ReportEngine::RenderPage(int k) {
  QImage img(ReportPageWidth(), ReportPageHeight(), QImage::Format_RGB32);
  img.setDotsPerMeterX(static_cast<int>(kPreviewDpi / 0.0254 + 0.5));
  img.setDotsPerMeterY(static_cast<int>(kPreviewDpi / 0.0254 + 0.5));
  img.fill(Qt::white);
  const double sx = PrintScaleX, sy = PrintScaleY;
  // Scales and the printing flag are forced to preview values for drawing and restored afterwards,
  // so a render leaves the print state unchanged.
  const bool printing = Printing;
  PrintScaleX = PrintScaleY = 1.0;
  Printing = false;
  {
    // The painter is scoped to this block, so it ends before the image is returned.
    QPainter p(&img);
    DrawReportPage(p, k);
  }
  PrintScaleX = sx;
  PrintScaleY = sy;
  Printing = printing;
  CurrentPage = k;
  return img;
}

std::vector<int> ReportEngine::CheckedPages() const {
  std::vector<int> out;
  // PageChecked has one flag per non-empty page, so a separate counter indexes it while k walks
  // the bounds. The numbers returned are bound indices, as DrawReportPage takes them, and missing
  // flags count as unchecked.
  int listed = 0;
  for (size_t k = 1; k < PageBounds.size(); ++k) {
    if (PageBounds[k] <= PageBounds[k - 1]) continue;
    if (static_cast<size_t>(listed) < PageChecked.size() && PageChecked[static_cast<size_t>(listed)])
      out.push_back(static_cast<int>(k));
    ++listed;
  }
  return out;
}

std::vector<int> ReportEngine::PagesToPrint() {
  // Without the Print right the result is empty and no message is shown.
  if (!host_->HasRight("Print")) return {};
  std::vector<int> pages = CheckedPages();
  if (pages.empty()) host_->ShowMessage("Please Checked page(s) to print");
  return pages;
}

bool ReportEngine::PrintPages(QPagedPaintDevice& device, const std::vector<int>& pages, bool allParts) {
  if (pages.empty()) return false;
  device.setPageOrientation(Settings.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  const int keptPart = SelectedPart;
  // Whatever the device's resolution, a print draws on the device itself.
  Printing = true;
  // A device at twice the preview DPI gives scales of 1.86 across and 1.9 down.
  PrintScaleX = device.logicalDpiX() / kPreviewDpi * 0.93;
  PrintScaleY = device.logicalDpiY() / kPreviewDpi * 0.95;
  QPainter p;
  const bool ok = p.begin(&device);
  if (ok) {
    bool first = true;
    const int parts = allParts ? PartCount() : 1;
    int alignWidth = 0;
    for (int page : pages) {
      // With allParts each page prints once per part; otherwise only the selected part prints. A
      // new device page starts before every sheet but the first.
      for (int part = 0; part < parts; ++part) {
        if (allParts) SelectedPart = part;
        if (!first) device.newPage();
        first = false;
        DrawReportPage(p, page);
      }
    }
    const int n = ColumnCount();
    if (ColumnX.size() == static_cast<size_t>(n) + 1) {
      const int x0 = MapX(ColumnX[0]);
      alignWidth = std::min(MapX(ColumnX[static_cast<size_t>(n)]) - x0, Scaled(ReportPageWidth(), PrintScaleX) - x0);
      p.save();
      DrawClosingBlock(p, alignWidth);
      p.restore();
    }
    p.end();
  }
  // Part, scales and printing flag are restored whether or not the painter started.
  SelectedPart = keptPart;
  PrintScaleX = PrintScaleY = 1.0;
  Printing = false;
  if (!ok) host_->ShowMessage("The printer could not be started.");
  return ok;
}

// ---------------------------------------------------------------------------------------
// Exports

std::vector<std::string> ReportEngine::SendToWorkbookLines() const {
  std::vector<std::string> lines{"", ""};
  // Two empty lines come first, then each title and caption as comma text after an empty first
  // field, then an empty line.
  for (const auto& t : Settings.TitleLines) lines.push_back(JoinCommaText({"", t}));
  for (const auto& t : CaptionLines) lines.push_back(JoinCommaText({"", t}));
  lines.emplace_back();
  const int n = ColumnCount();
  std::vector<std::string> items{""};
  // Column 0's title becomes an empty field, and every line ends with an empty field.
  for (int c = 1; c < n; ++c) items.push_back(Header.Cell(c, 1));
  items.emplace_back();
  lines.push_back(JoinCommaText(items));
  for (int r = 0; r < BodyRowCount(); ++r) {
    // Each body row starts with its 1-based number in place of column 0's cell.
    items.assign(1, std::to_string(r + 1));
    for (int c = 1; c < n; ++c) items.push_back(Body.Cell(c, r));
    items.emplace_back();
    lines.push_back(JoinCommaText(items));
  }
  return lines;
}

StringGrid ReportEngine::SendToWorkbookGrid() const {
  std::vector<std::vector<std::string>> rows;
  // Each line is split back into cells; the grid has no fixed rows and no set widths.
  for (const auto& line : SendToWorkbookLines()) rows.push_back(SplitCommaText(line));
  return GridFromRows(rows, 0);
}

}  // namespace qvr
