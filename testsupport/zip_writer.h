#pragma once
// Writes a sound zip archive of named entries (deflated, checksums right), so a test or a
// fuzz input can put any bytes inside a container that the readers open.
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qvr::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

inline bool WriteZipArchive(const std::filesystem::path& path, const ZipEntries& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && (bytes.empty() || zipWriteInFileInZip(zf, bytes.data(),
                                                     static_cast<unsigned>(bytes.size())) == ZIP_OK);
    ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
  }
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// The parts of a workbook whose first sheet is the given worksheet XML (and shared strings
// when given).
inline ZipEntries WorkbookParts(const std::string& sheetXml, const std::string& sharedStrings = {}) {
  ZipEntries parts = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheetXml}};
  if (!sharedStrings.empty()) parts.emplace_back("xl/sharedStrings.xml", sharedStrings);
  return parts;
}

}  // namespace qvr::testing
