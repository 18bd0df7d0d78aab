#pragma once
// A string grid written as XML with a CSS style sheet beside it that lays the XML out as a
// table ("xmlqvr_<name>.css"), and the XML shown as an HTML table through the program's own
// small XSL. Lines end with CR LF.
//
// Cell texts are escaped (&, <, >) so the file is well-formed XML; the first line, the
// processing instruction that links the style sheet, keeps its bytes for the programs that
// read these files.
#include <filesystem>
#include <optional>
#include <string>

#include "results/data/stringgrid.h"

namespace qvr {

// The style sheet's file name for an XML path: "xmlqvr_" + the file name with ".css".
std::string XmlCssName(const std::filesystem::path& xmlPath);
// The first line of the XML, naming the style sheet.
std::string XmlStylesheetLine(const std::string& cssName);
// The style sheet and the XML of a grid.
std::string XmlCssText(const StringGrid& grid);
std::string XmlText(const StringGrid& grid, const std::string& cssName);
// path, with ".xml" appended when it does not contain ".xml".
std::filesystem::path XmlTargetPath(const std::string& path);
// Whether the viewer's "Save" is offered for a shown path (it contains "xml.xml").
bool XmlSaveEnabled(const std::string& path);

struct XmlExportResult {
  bool Ok = false;
  std::filesystem::path XmlFilePath, CssFilePath;
  std::string Message;  // why it failed
};

// Writes the style sheet and the XML. The folder is created when missing; an export folder
// (exported, EXPORTED, Exported) is found in whatever letter case it exists.
XmlExportResult ExportGridXml(const StringGrid& grid, const std::string& path);
// Copies a written pair under a new XML name: a style sheet named after the new file, and
// the XML with its first line pointing at it. The first pair stays.
XmlExportResult SaveXmlCopy(const std::filesystem::path& xmlPath, const std::filesystem::path& cssPath,
                            const std::filesystem::path& newXmlPath);

// The program's XSL that turns the XML into an HTML table in the style sheet's look. Each cell
// keeps its text on one line: a table wider than its view scrolls sideways instead of
// breaking IDs, names and image names into a letter per line.
const std::string& XmlTableXsl();
// The XML file transformed into HTML with that XSL; nullopt (reason in error) on failure.
std::optional<std::string> XmlToHtml(const std::filesystem::path& xmlPath, std::string& error);

}  // namespace qvr
