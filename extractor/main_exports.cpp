/*
 * Works out, from a template path, where each of its exports writes or what it hands on, and
 * passes written files to outside programs through OutsidePrograms, whose two virtual calls tests
 * replace. Each built path goes through ResolvePathNoCase, and each launcher returns an empty
 * string on success or a message naming the file or program that failed.
 */
#include "extractor/main_exports.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/database/dbf_export.h"
#include "engine/katalog/katalog.h"

namespace qvr {

MainExportPaths ExportPathsFor(const fs::path& templatePath) {
  MainExportPaths p;
  // Plain concatenation, not an extension change: "/d/my exam.qvr" gives "/d/my exam.qvrscan.csv",
  // and the next line turns its ".csv" into ".xlsx".
  p.WorkbookName = fs::path(templatePath.string() + "scan.csv");
  p.Workbook = ResolvePathNoCase(fs::path(p.WorkbookName).replace_extension(".xlsx"));
  const fs::path folder = ExportFolder(templatePath);
  p.Xml = ResolvePathNoCase(folder / (templatePath.stem().string() + ".xml"));
  p.RawDataExportName = fs::path(templatePath).replace_extension().string() + "_rawdata";
  p.RawDataTable = ExportedTablePath(templatePath, p.RawDataExportName);
  p.FullCatalogue = ResolvePathNoCase(BatchFolderOf(templatePath) / kFullCatalogueFile);
  return p;
}

// Only the file-name part of exportName counts, so "/d/my exam_rawdata" and "/elsewhere/my
// exam_rawdata" both land in the template's export folder.
fs::path ExportedTablePath(const fs::path& templatePath, const std::string& exportName) {
  return ResolvePathNoCase(ExportFolder(templatePath) /
                           (fs::path(exportName).filename().string() + ".DBF"));
}

bool OutsidePrograms::OpenDocument(const fs::path& path) {
  // QDesktopServices needs a GUI application; under a plain QCoreApplication, as in a headless
  // batch, the call returns false without trying.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

bool OutsidePrograms::StartProgram(const std::string& program,
                                   const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

std::string OpenInViewer(OutsidePrograms& programs, const fs::path& file) {
  if (programs.OpenDocument(file)) return {};
  return "Cannot open \"" + file.string() + "\"";
}

bool CustomExportProgramChosen(const std::string& program) {
  // Trimmed and lower-cased first, so " Excel.EXE " also counts as not chosen.
  const std::string p = LowerCase(Trim(program));
  return !p.empty() && p != "notepad.exe" && p != "excel.exe";
}

std::string StartCustomExport(OutsidePrograms& programs, const std::string& program,
                              const fs::path& file) {
  const std::string p = Trim(program);
  if (p.empty()) return "No custom export program is chosen in the options";
  if (programs.StartProgram(p, {file.string()})) return {};
  return "Cannot start \"" + p + "\"";
}

std::string BrowseTable(OutsidePrograms& programs, const fs::path& table,
                        const std::optional<fs::path>& viewer) {
  if (viewer) {
    // A viewer that does not start gives its own message; the desktop is not tried in its place.
    if (programs.StartProgram(viewer->string(), {table.string()})) return {};
    return "Cannot start \"" + viewer->string() + "\"";
  }
  return OpenInViewer(programs, table);
}

}  // namespace qvr
