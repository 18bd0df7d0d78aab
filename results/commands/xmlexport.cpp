/*
 * Exports a string grid as an XML file with a companion CSS sheet named after it, and copies such
 * a pair under a new name. It also renders an exported file as an HTML table through a built-in
 * XSLT sheet using libxml2 and libxslt. ExportGridXml writes the CSS first, then the XML that
 * links to it by file name, and SaveXmlCopy rewrites that link so the copy points at its own
 * sheet. Each cell becomes an <xN> element in a <data> row under <scanner>, escaped into
 * well-formed UTF-8, and XmlToHtml turns the first <data> row into the table header.
 */
#include "results/commands/xmlexport.h"

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Every generated line ends in CR LF.
constexpr const char* kEol = "\r\n";

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = b(i);
  // A lead byte below 0xC2 is ASCII, a continuation byte or an overlong two-byte lead, and from
  // 0xF5 upward no sequence starts. For example, "é" as C3 A9 gives n = 2.
  size_t n = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  // A sequence cut short by the end of the text counts as none.
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (lead == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
  if (lead == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
  if (lead == 0xF4 && b(i + 1) >= 0x90) return 0;  // beyond U+10FFFF
  return n;
}

// The file declares UTF-8, so a cell must become well-formed character data whatever it holds:
// markup characters are escaped, control characters XML cannot carry are dropped, and a byte that
// is not part of a UTF-8 sequence (a catalogue written in a one-byte code page) is taken as Latin-1.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
          // Every control character except tab is dropped, so CR and LF inside a cell disappear.
          if (c >= 0x20 || c == '\t') out += static_cast<char>(c);
      }
      ++i;
    } else if (size_t n = Utf8SequenceAt(text, i)) {
      out.append(text, i, n);
      i += n;
    } else {
      // A lone byte becomes its two-byte UTF-8 form: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Cells are trimmed, and with dashForEmpty an empty cell is written as "-". Column c becomes the
// tag xc, matching the selectors of XmlCssText.
void AppendRow(std::string& out, const StringGrid& grid, int row, bool dashForEmpty) {
  out += "  <data>";
  out += kEol;
  for (int c = 0; c < grid.ColCount(); ++c) {
    std::string cell = Trim(grid.Cell(c, row));
    if (dashForEmpty && cell.empty()) cell = "-";
    const std::string tag = "x" + std::to_string(c);
    out += "    <" + tag + ">" + Escaped(cell) + "</" + tag + ">" + kEol;
  }
  out += "  </data>";
  out += kEol;
}

// libxml2 reports through global handlers; the messages of one parse are collected here.
void Collect(void* ctx, const char* fmt, ...) {
  // Each call appends one message, and vsnprintf cuts any longer than 511 bytes.
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  static_cast<std::string*>(ctx)->append(buf);
}

}  // namespace

// Only the file name counts, so "out/grid.xml" gives "xmlqvr_grid.css" and the caller places it in
// the folder.
std::string XmlCssName(const fs::path& xmlPath) {
  fs::path name = xmlPath.filename();
  name.replace_extension(".css");
  return "xmlqvr_" + name.string();
}

std::string XmlStylesheetLine(const std::string& cssName) {
  return "<?xml-stylesheet type=\"text/css\" href=\"" + Escaped(cssName) + "\"?>";
}

std::string XmlCssText(const StringGrid& grid) {
  const int cols = grid.ColCount();
  // The row width is the sum of the column widths plus 3 per column plus 160. Two columns of 100
  // give 3*2 + 160 + 200 = 366.
  int width = 3 * cols + 160;
  for (int c = 0; c < cols; ++c) width += grid.ColWidth(c);
  std::string out = "scanner {display:table;}";
  out += kEol;
  out += "data {display:table-row;display:block;width:" + std::to_string(width) + ";}" + kEol;
  // Builds the selector list "x0,x1,..." that shares one cell style.
  for (int c = 0; c < cols; ++c) out += (c ? ",x" : "x") + std::to_string(c);
  out += "{display:table-cell;FONT:  12px Tahoma;BORDER-RIGHT: #666633 1px solid; BORDER-TOP: "
         "#cccc66 1px solid;  LEFT: 26px;   BORDER-LEFT: #cccc66 1px solid; BORDER-BOTTOM: #666633 "
         "1px solid;   BACKGROUND-COLOR: #ffffcc}";
  out += kEol;
  for (int c = 0; c < cols; ++c)
    out += "x" + std::to_string(c) + "{width:" + std::to_string(grid.ColWidth(c)) + ";}" + kEol;
  return out;
}

std::string XmlText(const StringGrid& grid, const std::string& cssName) {
  // The declaration comes first and the style sheet link in its standard form, so that every XML
  // reader accepts the file; a browser still lays it out through the style sheet.
  std::string out = std::string(kXmlDeclaration) + kEol + XmlStylesheetLine(cssName) + kEol + "<scanner>" + kEol;
  // Row 0 is always written as the header, without dashes. Data rows start after the fixed rows,
  // and at row 1 at least, so with two fixed rows row 1 is skipped.
  if (grid.RowCount() > 0) AppendRow(out, grid, 0, false);
  for (int r = std::max(1, grid.FixedRows()); r < grid.RowCount(); ++r) AppendRow(out, grid, r, true);
  out += "</scanner>";
  out += kEol;
  return out;
}

fs::path XmlTargetPath(const std::string& path) {
  // ".xml" anywhere in the path counts: "report" becomes "report.xml", while "a.xml.bak" stays as
  // it is.
  return fs::path(path.find(".xml") == std::string::npos ? path + ".xml" : path);
}

bool XmlSaveEnabled(const std::string& path) { return path.find("xml.xml") != std::string::npos; }

XmlExportResult ExportGridXml(const StringGrid& grid, const std::string& path) {
  XmlExportResult r;
  fs::path target = XmlTargetPath(path);
  // The folder is resolved without regard to case and created when missing. A creation error is
  // not reported here; it shows up as a failed write below.
  const fs::path folder = ResolvePathNoCase(target.parent_path());
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  target = folder / target.filename();
  const std::string cssName = XmlCssName(target);
  r.CssFilePath = folder / cssName;
  r.XmlFilePath = target;
  // The CSS is written before the XML, so when the XML write fails the CSS may already exist, with
  // Ok false and the writer's message.
  if (!WriteFileAtomic(r.CssFilePath, XmlCssText(grid), DiskSync::Now, &r.Message)) return r;
  if (!WriteFileAtomic(r.XmlFilePath, XmlText(grid, cssName), DiskSync::Now, &r.Message)) return r;
  r.Ok = true;
  return r;
}

XmlExportResult SaveXmlCopy(const fs::path& xmlPath, const fs::path& cssPath, const fs::path& newXmlPath) {
  XmlExportResult r;
  // The CSS is copied byte for byte, while the XML is read as lines so its link line can be
  // replaced.
  auto css = ReadFileBytes(cssPath, FileKind::Template);
  auto xml = ReadLines(xmlPath, FileKind::Catalogue);
  if (!css || !xml) {
    // When both reads fail, the CSS path is named.
    r.Message = "Cannot open file " + (css ? xmlPath : cssPath).string();
    return r;
  }
  const std::string cssName = XmlCssName(newXmlPath);
  r.CssFilePath = newXmlPath.parent_path() / cssName;
  r.XmlFilePath = newXmlPath;
  // The copy points at its own style sheet: the link line is replaced where it stands (after the
  // declaration); a file without one gets the declaration and the link in front.
  auto link = std::find_if(xml->begin(), xml->end(), [](const std::string& line) {
    const std::string t = Trim(line);
    // Both spellings count when they begin the trimmed line, and only the first such line is
    // replaced.
    return t.rfind("<?xml-stylesheet", 0) == 0 || t.rfind("<?XML:stylesheet", 0) == 0;
  });
  if (link != xml->end()) {
    *link = XmlStylesheetLine(cssName);
  } else {
    // "<?xml " with its space marks a declaration, so a "<?xml-stylesheet" line is not taken for
    // one.
    const bool declared = !xml->empty() && Trim(xml->front()).rfind("<?xml ", 0) == 0;
    xml->insert(xml->begin() + (declared ? 1 : 0), XmlStylesheetLine(cssName));
    if (!declared) xml->insert(xml->begin(), kXmlDeclaration);
  }
  if (!WriteFileAtomic(r.CssFilePath, *css)) {
    r.Message = "Cannot create file " + r.CssFilePath.string();
    return r;
  }
  if (!WriteLinesAtomic(r.XmlFilePath, *xml)) {
    r.Message = "Cannot create file " + r.XmlFilePath.string();
    return r;
  }
  r.Ok = true;
  return r;
}

const std::string& XmlTableXsl() {
  // The first <data> row becomes a row of th cells and every later row a row of td cells, each
  // child element giving one cell in document order.
  static const std::string xsl = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/">
<html><head><style type="text/css">
table {border-collapse: collapse;}
th, td {font: 12px Tahoma, sans-serif; border-right: 1px solid #666633; border-top: 1px solid #cccc66;
 border-left: 1px solid #cccc66; border-bottom: 1px solid #666633; background-color: #ffffcc; padding: 1px 4px;
 white-space: nowrap;}
th {font-weight: bold; text-align: left;}
</style></head>
<body><table>
<xsl:for-each select="scanner/data">
<tr><xsl:choose>
<xsl:when test="position() = 1"><xsl:for-each select="*"><th><xsl:value-of select="."/></th></xsl:for-each></xsl:when>
<xsl:otherwise><xsl:for-each select="*"><td><xsl:value-of select="."/></td></xsl:for-each></xsl:otherwise>
</xsl:choose></tr>
</xsl:for-each>
</table></body></html>
</xsl:template>
</xsl:stylesheet>
)";
  return xsl;
}

std::optional<std::string> XmlToHtml(const fs::path& xmlPath, std::string& error) {
  std::string messages;
  // The handlers are global. Restore resets them on every return, so messages is never written to
  // after this call ends.
  xmlSetGenericErrorFunc(&messages, Collect);
  xsltSetGenericErrorFunc(&messages, Collect);
  struct Restore {
    ~Restore() {
      xmlSetGenericErrorFunc(nullptr, nullptr);
      xsltSetGenericErrorFunc(nullptr, nullptr);
    }
  } restore;
  // No network, no entity expansion: the file may come from anywhere.
  const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> styleDoc(
      xmlReadMemory(XmlTableXsl().data(), static_cast<int>(XmlTableXsl().size()), "table.xsl", nullptr, options),
      xmlFreeDoc);
  if (!styleDoc) {
    error = "The table style cannot be read: " + messages;
    return std::nullopt;
  }
  // On success the parsed sheet owns styleDoc, which is why the release waits until this check has
  // passed.
  std::unique_ptr<xsltStylesheet, void (*)(xsltStylesheetPtr)> style(xsltParseStylesheetDoc(styleDoc.get()),
                                                                      xsltFreeStylesheet);
  if (!style) {
    error = "The table style cannot be read: " + messages;
    return std::nullopt;
  }
  styleDoc.release();  // owned by the style sheet now
  auto bytes = ReadFileBytes(xmlPath, FileKind::Catalogue);
  if (!bytes) {
    error = "Cannot open file " + xmlPath.string();
    return std::nullopt;
  }
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(bytes->data(), static_cast<int>(bytes->size()), xmlPath.string().c_str(), nullptr,
                    options | XML_PARSE_NOERROR),
      xmlFreeDoc);
  if (!doc) {
    error = xmlPath.string() + " is not well-formed XML: " + messages;
    return std::nullopt;
  }
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> result(xsltApplyStylesheet(style.get(), doc.get(), nullptr),
                                                      xmlFreeDoc);
  if (!result) {
    error = "The XML cannot be shown: " + messages;
    return std::nullopt;
  }
  xmlChar* out = nullptr;
  int length = 0;
  // length is the byte count of the result, and out must be freed with xmlFree once it is copied.
  if (xsltSaveResultToString(&out, &length, result.get(), style.get()) != 0 || !out) {
    error = "The XML cannot be shown";
    return std::nullopt;
  }
  std::string html(reinterpret_cast<const char*>(out), static_cast<size_t>(length));
  xmlFree(out);
  return html;
}

}  // namespace qvr
