/*
 * Compares each catalogue line's subject field with the template's file name and, on request,
 * rewrites that field to match. Both entry points read the batch folder's header file to find the
 * subject column before they read the catalogue itself. A missing header, a missing field or a
 * missing catalogue stops them early. CheckSubjects collects a line per unfilled or misplaced
 * sheet with its image path, adds a verdict when many sheets disagree, and lays the lines out in a
 * grid headed by the catalogue header.
 */
#include "results/analysis/subject_check.h"

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace {

// The subject field: the first checklist named "IDCek" followed by the number 1, however the
// designer padded it with zeros ("IDCek1", "IDCek01", "IDCek001").
bool IsSubjectField(const std::string& headerLine) {
  const std::string name = Trim(headerLine);
  if (name.size() < 6 || !SameText(name.substr(0, 5), "IDCek")) return false;
  const std::string number = name.substr(5);
  // Every character before the last must be '0': "IDCek01" passes this and then needs a final 1,
  // while "IDCek10" fails here.
  if (number.find_first_not_of('0') != number.size() - 1) return false;
  return number.back() == '1';
}

struct Catalogue {
  std::vector<std::string> header;
  std::vector<std::string> lines;
  std::filesystem::path path;
  int subjectColumn = -1;
};

// NoCatalogue when a file is missing, NoSubjectType when the header lacks the field.
SubjectCheck::Check ReadCatalogue(const std::filesystem::path& templatePath, Catalogue& cat,
                                  std::string* message) {
  const std::filesystem::path batch = BatchFolderOf(templatePath);
  const std::filesystem::path headerPath = ResolvePathNoCase(batch / kFullCatalogueHeaderFile);
  auto header = ReadLines(headerPath, FileKind::Catalogue);
  if (!header) {
    if (message) *message = headerPath.string() + "  Not Found";
    return SubjectCheck::Check::NoCatalogue;
  }
  cat.header = *header;
  // The first matching header field wins.
  for (size_t i = 0; i < cat.header.size() && cat.subjectColumn < 0; ++i)
    if (IsSubjectField(cat.header[i])) cat.subjectColumn = static_cast<int>(i);
  // The catalogue itself is not read when the field is missing.
  if (cat.subjectColumn < 0) return SubjectCheck::Check::NoSubjectType;
  cat.path = ResolvePathNoCase(batch / kFullCatalogueFile);
  auto lines = ReadLines(cat.path, FileKind::Catalogue);
  if (!lines) {
    if (message) *message = cat.path.string() + "  Not Found";
    return SubjectCheck::Check::NoCatalogue;
  }
  cat.lines.clear();
  for (const std::string& line : *lines)
    if (!Trim(line).empty()) cat.lines.push_back(line);
  return SubjectCheck::Check::Done;
}

std::string Field(const std::vector<std::string>& fields, int index) {
  return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[static_cast<size_t>(index)]
                                                                    : std::string();
}

}  // namespace

std::string SubjectCheck::FolderSubject(const std::filesystem::path& templatePath) {
  // The lowercased stem: a template named Math2 with any extension gives "math2".
  return LowerCase(templatePath.stem().string());
}

SubjectCheck::Check SubjectCheck::CheckSubjects(const std::filesystem::path& templatePath,
                                                std::string* message) {
  ResultLines.clear();
  CorrectionImages.clear();
  // Cleared first, so any early return leaves empty results.
  Results.SetSize(0, 0);
  Catalogue cat;
  const Check read = ReadCatalogue(templatePath, cat, message);
  if (read == Check::NoSubjectType && message) *message = "The Template Does Not Contain Subject Type";
  if (read != Check::Done) return read;

  const std::string folder = FolderSubject(templatePath);
  const std::filesystem::path batch = BatchFolderOf(templatePath);
  int mismatches = 0;
  for (const std::string& line : cat.lines) {
    const std::vector<std::string> fields = SplitCommaText(line);
    const std::string subject = LowerCase(Trim(Field(fields, cat.subjectColumn)));
    // The image file name is the second-to-last field (the last is the user).
    const std::string image = fields.size() >= 2 ? Trim(fields[fields.size() - 2]) : std::string();
    // This is a substring test, so subject "math" belongs to folder "math2". An empty subject is
    // always found, which is why empty is tested on its own.
    const bool belongs = folder.find(subject) != std::string::npos;
    if (subject.empty() || subject == "*") {
      ResultLines.push_back("\"Not Filled\"," + line);
      CorrectionImages.push_back(batch / image);
    } else if (!belongs) {
      ResultLines.push_back("\"Error Placement\"," + line);
      CorrectionImages.push_back(batch / image);
    }
    // Empty and "*" subjects count as disagreeing too.
    if (!belongs || subject.empty() || subject == "*") ++mismatches;
  }
  const int total = static_cast<int>(cat.lines.size());
  if (total > 0) {
    // More than half disagreeing blames the folder name; failing that, more than 30 percent gives
    // a mixed page. Of 10 sheets, 6 mismatches give the first, 4 the second and 3 neither. A
    // verdict line adds no image, so CorrectionImages can be one shorter than ResultLines.
    if (2 * mismatches > total)
      ResultLines.push_back("\" Error Folder Naming (Operator)\"");
    else if (10 * mismatches > 3 * total)
      ResultLines.push_back("\"Mix Page\"");
  }

  // The grid has five columns beyond the header's fields, plus a heading row. Each row is its
  // number, the case and the catalogue line, then the number again.
  Results.SetSize(static_cast<int>(cat.header.size()) + 5, static_cast<int>(ResultLines.size()) + 1);
  std::vector<std::string> heading{"No", "Case"};
  heading.insert(heading.end(), cat.header.begin(), cat.header.end());
  Results.SetRowCells(0, heading);
  for (size_t i = 0; i < ResultLines.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    Results.SetRowText(static_cast<int>(i) + 1, n + "," + ResultLines[i] + "," + n);
  }
  if (Results.RowCount() > 1) Results.SetFixedRows(1);
  return Check::Done;
}

bool SubjectCheck::CorrectCatalogue(const std::filesystem::path& templatePath, std::string* message) {
  Catalogue cat;
  const Check read = ReadCatalogue(templatePath, cat, message);
  if (read == Check::NoSubjectType && message) *message = "This Template Not Containt Subject Type";
  if (read != Check::Done) return false;
  const std::string folder = FolderSubject(templatePath);
  std::vector<std::string> lines;
  for (const std::string& line : cat.lines) {
    std::vector<std::string> fields = SplitCommaText(line);
    if (fields.size() <= static_cast<size_t>(cat.subjectColumn))
      fields.resize(static_cast<size_t>(cat.subjectColumn) + 1);
    // Every line gets the lowercased stem here, whether it agreed or not.
    fields[static_cast<size_t>(cat.subjectColumn)] = folder;
    lines.push_back(JoinCommaText(fields));
  }
  // Written in place of the catalogue and synced to disk at once.
  return WriteLinesAtomic(cat.path, lines, DiskSync::Now, message);
}

int SubjectImageColumn(const StringGrid& results) {
  // Row 1 is the first row below the heading. Its cells are searched case-insensitively for
  // "image", and the first match wins.
  if (results.RowCount() < 2) return -1;
  for (int c = 0; c < results.ColCount(); ++c)
    if (LowerCase(results.Cell(c, 1)).find("image") != std::string::npos) return c;
  return -1;
}

}  // namespace qvr
