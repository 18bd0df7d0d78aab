// The readers that run before a project is scored: page type, catalogue, weights, item
// values and the item limit, and the writer of the template's [Bobot].
#include <algorithm>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/template/template_loader.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// The name is upper-cased before the match, so the prefix must be given in capitals: "j7" matches
// "J", while a prefix of "j" would match nothing.
bool StartsWithUpper(const std::string& name, std::string_view prefix) {
  return UpperCase(name).rfind(prefix, 0) == 0;
}

// A file of the batch folder, found whatever its letter case; the canonical spelling when
// it does not exist.
fs::path BatchFile(const std::string& templatePath, const char* name) {
  return ResolvePathNoCase(DataWindowState::BatchFolderOf(templatePath) / name);
}

}  // namespace

// A template that cannot be opened is read as an empty one, so every value takes its default: page
// type "1" and key ID "000".
void DataWindowState::ReadPageType(const std::string& templatePath) {
  auto tpl = OpenTemplate(templatePath);
  IniFile empty;
  const IniFile& t = tpl ? *tpl : empty;
  PageType = t.ReadString("Global", "pagetype", "1");
  // Only the first character decides, so any page type that starts with "1" or "3" keeps a key ID.
  if (!PageType.empty() && (PageType[0] == '1' || PageType[0] == '3'))
    KeyIdValue = t.ReadString("Global", "IDKEY", "000");
  else
    KeyIdValue.clear();  // no key sheets here: no row may be taken for one
  // The count starts again at one whatever the template holds; CollectKeys and LoadAnswerKey set
  // the count they actually find.
  Keys.KeyCount = 1;
}

void DataWindowState::LoadCatalogueHeader(const std::string& templatePath) {
  // The item range starts out empty (first 0, last -1), so when the header cannot be read, every
  // loop from FirstItemField to LastItemField runs no times.
  FirstItemField = 0;
  LastItemField = -1;
  const fs::path header = BatchFile(templatePath, "header_Full_katalog.txt");
  std::string why;
  auto lines = ReadLines(header, FileKind::Catalogue, &why);
  if (!lines) {
    // When no reason is given, the message is the path followed by two spaces and "Not Found".
    host_->ShowMessage(why.empty() ? header.string() + "  Not Found" : why);
    return;
  }
  HeaderNames = *lines;
  const int n = static_cast<int>(HeaderNames.size());
  // Item fields run from the first to the last header that starts with "J", and headers between
  // them count as items whatever their names. For example, ID, IDNAME, J1, J2, KCODE gives 2 and
  // 3.
  for (int i = 0; i < n; ++i)
    if (StartsWithUpper(HeaderNames[static_cast<size_t>(i)], "J")) {
      FirstItemField = i;
      break;
    }
  for (int i = n - 1; i >= 0; --i)
    if (StartsWithUpper(HeaderNames[static_cast<size_t>(i)], "J")) {
      LastItemField = i;
      break;
    }
  // Each search stops at its first match, and a header that is missing leaves its field at -1.
  KcodeField = IdcodeField = -1;
  for (int i = 0; i < n && KcodeField < 0; ++i)
    if (StartsWithUpper(HeaderNames[static_cast<size_t>(i)], "KCODE")) KcodeField = i;
  for (int i = 0; i < n && IdcodeField < 0; ++i)
    if (StartsWithUpper(HeaderNames[static_cast<size_t>(i)], "IDCODE")) IdcodeField = i;
  // An ID code column widens the score grid to three columns, the same width that a weight file
  // sets.
  if (IdcodeField >= 0) ScoreGrid.SetColCount(3);
}

// Reads Full_katalog.txt into the catalogue grid, with the header in row 0 and one sheet per row
// below it, then reads the .gom group list. It fills the raw grid only when something the fill
// reads has changed since the last fill. On failure the grid and lines are emptied, and false is
// returned.
bool DataWindowState::LoadCatalogue(const std::string& templatePath) {
  const fs::path catalogue = BatchFile(templatePath, "Full_katalog.txt");
  std::string why;
  auto lines = ReadLines(catalogue, FileKind::Catalogue, &why);
  if (lines) {
    // The header is read first because the grid's width and its row 0 come from HeaderNames.
    LoadCatalogueHeader(templatePath);
    CatalogueLines = *lines;
    StringGrid& catalogueGrid = FullCatalogue.Grid;
    // The raw grid's running number needs one column beyond the header, and image names need one
    // more: three header names with image names shown give five columns.
    const int cols = static_cast<int>(HeaderNames.size()) + 1 + (Options.ImageNameInRawData ? 1 : 0);
    catalogueGrid.SetSize(0, 0);
    catalogueGrid.SetSize(cols, static_cast<int>(CatalogueLines.size()) + 1);
    catalogueGrid.SetRowCells(0, HeaderNames);
    for (size_t i = 0; i < CatalogueLines.size(); ++i) catalogueGrid.SetRowText(static_cast<int>(i) + 1, CatalogueLines[i]);

    // The group list sits beside the template with a .gom extension; when it is missing or cannot
    // be read, the list is empty.
    fs::path group(templatePath);
    group.replace_extension(".gom");
    auto groups = ReadLines(ResolvePathNoCase(group), FileKind::Template);
    GroupList = groups ? *groups : std::vector<std::string>{};
  } else {
    host_->ShowMessage(why.empty() ? catalogue.string() + "  Not Found" : why);
    FullCatalogue.Grid.SetSize(0, 0);
    CatalogueLines.clear();
  }
  CatalogueLoaded = lines.has_value();
  // This snapshot holds everything FillRawDataGrid reads and is compared with the snapshot from
  // the last fill. The grid's revision and text stamp are part of it, so a sort or a written cell
  // forces a refill, while an unchanged catalogue read again does not.
  RawFill from;
  if (lines) from.lines = std::move(*lines);
  from.header = HeaderNames;
  from.keyId = KeyIdValue;
  // The width measure is compared by the type name of its callable, or as empty when none is set.
  from.measure = Sorter.TextWidth ? Sorter.TextWidth.target_type().name() : "";
  from.showKeys = ShowKeyRows;
  from.imageName = Options.ImageNameInRawData;
  from.timestampOnly = Options.TimeStampOnly;
  from.widestChar = Sorter.WidestChar;
  from.revision = RawGrid.Revision();
  from.stamp = RawGrid.TextsStamp();
  // A catalogue that was not read always refills, and since its grid is then empty, the raw grid
  // is emptied too.
  if (!CatalogueLoaded || !(from == rawFilledFrom_)) {
    FillRawDataGrid();
    // The fill itself moves the grid's revision and stamp, so both are taken again; keeping the
    // old values would make every later comparison differ.
    from.revision = RawGrid.Revision();
    from.stamp = RawGrid.TextsStamp();
    // After a failed read the stored snapshot is the default one, so the next successful read
    // fills the grid again.
    rawFilledFrom_ = CatalogueLoaded ? std::move(from) : RawFill();
  }
  return CatalogueLoaded;
}

// Copies the catalogue grid into the raw grid with a running number in column 0, skipping key
// sheets unless ShowKeyRows is set. It then names the image column and fits the column widths.
void DataWindowState::FillRawDataGrid() {
  const StringGrid& catalogueGrid = FullCatalogue.Grid;
  RawGrid.SetSize(0, 0);
  RawGrid.SetSize(catalogueGrid.ColCount(), catalogueGrid.RowCount());
  int k = 0;
  for (int r = 0; r < catalogueGrid.RowCount(); ++r) {
    // Key sheets are matched by exact text, so with key ID "000" a sheet "0000" stays. An empty
    // key ID hides nothing.
    if (!ShowKeyRows && !KeyIdValue.empty() && catalogueGrid.Cell(0, r) == KeyIdValue) continue;
    std::vector<std::string> items{std::to_string(k)};
    // Both grids are equally wide, so the catalogue's last column is dropped to make room for the
    // running number.
    for (int c = 0; c + 1 < catalogueGrid.ColCount(); ++c) items.push_back(catalogueGrid.Cell(c, r));
    RawGrid.SetRowItems(k, items);
    ++k;
  }
  // Rows left by skipped key sheets would remain at the end; the count shrinks to the rows
  // actually written.
  RawGrid.SetRowCount(k);
  // Row 0 names the columns: a sort moves the sheets below it, never the names.
  RawGrid.SetFixedRows(1);

  const int last = RawGrid.ColCount() - 1;
  // The check that k > 0 makes sure row 0 exists to hold the column's name.
  if (Options.ImageNameInRawData && last >= 0 && k > 0) {
    if (Options.TimeStampOnly) {
      RawGrid.SetCell(last, 0, "Timestamp");
      // Only the digits of the file name are kept, without its folder: scan_20240105_0930.gif
      // becomes 202401050930.
      for (int r = 1; r < k; ++r) {
        const std::string name = fs::path(RawGrid.Cell(last, r)).filename().string();
        std::string digits;
        for (char ch : name)
          if (ch >= '0' && ch <= '9') digits += ch;
        RawGrid.SetCell(last, r, digits);
      }
    } else {
      RawGrid.SetCell(last, 0, "Image name");
    }
  }
  Sorter.FitGridColumns(RawGrid, 0, RawGrid.ColCount() - 1);
}

// Reads the first item block's option letters and the [Bobot] weights, marks, right and wrong
// scores and divisor. The caller sizes WeightRow's columns. weightsLoadedFor_ is set only at the
// end, so neither an early return nor a throw marks this template's weights as loaded.
void DataWindowState::LoadWeights(const std::string& templatePath, int n) {
  WeightRow.SetRowCount(2);
  // Row 1 holds the bonus/cancel marks and gets no height, so only the weights show.
  WeightRow.SetRowHeight(1, 0);
  std::string error;
  auto tpl = OpenTemplate(templatePath, &error);
  if (!tpl) {
    host_->ShowMessage(error);
    return;
  }
  const IniFile& t = *tpl;

  const std::string name =
      FirstItemField >= 0 && static_cast<size_t>(FirstItemField) < HeaderNames.size()
          ? HeaderNames[static_cast<size_t>(FirstItemField)]
          : std::string();
  // "col" is read twice with different defaults: when it is missing, OptionCount is 0 while five
  // columns are assumed for the letters.
  OptionCount = t.ReadInteger(name, "col", 1) - 1;
  const std::string letters = t.ReadString(name, "text", "ABCDE");
  const int c = t.ReadInteger(name, "col", 5);
  // number=-1 keeps col letters and any other value keeps one fewer, clamped to the text's length.
  // For example, col=4 with number=-1 and text ABCDE gives ABCD, and no col and no number also
  // gives ABCD.
  const int keep = t.ReadInteger(name, "number", 1) == -1 ? c : c - 1;
  OptionLetters = letters.substr(0, static_cast<size_t>(std::clamp(keep, 0, static_cast<int>(letters.size()))));

  std::vector<std::string> defaults(static_cast<size_t>(std::max(n, 0)), "1");
  // A missing Bobot gives n weights of "1". The text is split on commas and padded with "1" up to
  // n: for four items, "2,,2" gives 2, empty, 2, 1, and "" gives empty, 1, 1, 1.
  std::string bobot = t.HasKey("Bobot", "Bobot") ? t.ReadString("Bobot", "Bobot") : JoinCommaText(defaults);
  if (n <= 0 && !t.HasKey("Bobot", "Bobot")) bobot.clear();
  std::vector<std::string> weights = explode(",", bobot);
  while (static_cast<int>(weights.size()) < n) weights.push_back("1");

  const std::vector<std::string> marks = SplitCommaText(t.ReadString("Bobot", "BonusCancel"));
  // The whole marks row is blanked first, so marks from a template read earlier do not outlast a
  // shorter list.
  for (int col = 0; col < WeightRow.ColCount(); ++col) WeightRow.SetCell(col, 1, "");
  for (size_t i = 0; i < marks.size(); ++i) WeightRow.SetCell(static_cast<int>(i), 1, marks[i]);

  RightScore = t.ReadString("Bobot", "Benar", "1");
  WrongScore = t.ReadString("Bobot", "Salah", "0");
  // Without Divisor100 the divisor is Benar times the item count: Benar=2 with four items gives
  // "8". A Benar that is not an integer throws ScoreInputError naming "[Bobot] Benar" before the
  // weights go into row 0.
  if (t.HasKey("Bobot", "Divisor100"))
    Divisor = t.ReadString("Bobot", "Divisor100");
  else
    Divisor = std::to_string(InputInt(RightScore, "[Bobot] Benar") * n);

  // Only the first n weights are written, so the extra entries of a longer list are dropped.
  for (int i = 0; i < n; ++i) WeightRow.SetCell(i, 0, weights[static_cast<size_t>(i)]);
  weightsLoadedFor_ = templatePath;
}

// Reads the per-code weight file named by [FileBobot], looked for beside CurrentTemplatePath, with
// one row per line: the weights, then the line's code in the last of n + 1 columns. If the file
// cannot be read, the template's weights are used.
void DataWindowState::LoadWeightFile(const std::string& templatePath, int n) {
  std::string fileName = "FileBobot";
  if (auto tpl = OpenTemplate(templatePath)) fileName = tpl->ReadString("FileBobot", "FileBobot", "FileBobot");
  const fs::path file =
      ResolvePathNoCase(fs::path(CurrentTemplatePath).parent_path() / SafeFileName(fileName));
  WeightRow.SetColCount(n + 1);
  std::string why;
  auto lines = ReadLines(file, FileKind::Template, &why);
  if (!lines) {
    // Without a weight file the template's weights are used. One that is there but cannot
    // be read (a link to nothing, a file that may not be read) holds the user's weights:
    // sums made with the template's instead would pass for theirs, so none are made (the
    // grid still shows the template's weights).
    if (!why.empty()) {
      WeightsNotRead = why + " The scores were not made without these weights: the score list was not written.";
      TellOncePerCatalogue(WeightsNotRead, weightsNotReadTold_);
    }
    LoadWeights(templatePath, n);
    return;
  }
  WeightLines = *lines;
  for (size_t i = 0; i < WeightLines.size(); ++i) {
    // Rows grow one line at a time, so row i is line i; row 1 here holds the second line's
    // weights, not marks.
    WeightRow.SetRowCount(static_cast<int>(i) + 1);
    std::string line = WeightLines[i];
    if (line.find('=') == std::string::npos) {
      // A line without "=" is all ID code and has no weights.
      WeightRow.SetRowText(static_cast<int>(i), QuoteCommaItem(line));
      continue;
    }
    // The "=" means the line has a last character. A comma is added only where that character is
    // not one, so "B2=4,5,6," and "B2=4,5,6" give the same row.
    if (line.back() != ',') line += ',';
    std::string code;
    // The code before the first "=" is popped and appended as one quoted item: "A1=1,2,3" becomes
    // 1, 2, 3, A1.
    PopToken('=', code, line);
    WeightRow.SetRowText(static_cast<int>(i), line + QuoteCommaItem(code));
  }
  if (!WeightLines.empty()) ScoreGrid.SetColCount(3);
  weightsLoadedFor_ = templatePath;
}

void DataWindowState::LoadItemValues(const std::string& templatePath) {
  auto tpl = OpenTemplate(templatePath);
  if (!tpl) return;
  ItemValueTable.clear();
  for (int i = FirstItemField; i <= LastItemField && static_cast<size_t>(i) < HeaderNames.size(); ++i) {
    const std::string& section = HeaderNames[static_cast<size_t>(i)];
    const std::string v = tpl->ReadString(section, "itemvalue", "1");
    const int c = tpl->ReadInteger(section, "col", 1);
    std::vector<int> values;
    // The itemvalue text is parsed only when it has at least col characters; otherwise the values
    // run from 1 to col. For example, col=4 with "1" gives 1, 2, 3, 4, while "5,3,1" (five
    // characters) with col=3 gives 5, 3, 1.
    if (static_cast<int>(v.size()) >= c) {
      for (const std::string& item : SplitCommaText(v)) {
        int value = 0;
        // A non-integer entry throws with the section named, leaving the table filled only for the
        // sections before it.
        if (!TryParseInt(item, value))
          throw ScoreInputError("'" + item + "' is not a valid integer value for [" + section +
                                "] itemvalue");
        values.push_back(value);
      }
    } else {
      for (int k = 1; k <= c; ++k) values.push_back(k);
    }
    ItemValueTable.push_back(std::move(values));
  }
}

// A .lim file beside the template sets the limit from its [limit] row. A file that is found but
// cannot be read gives the answer grid's column count, and with no .lim file the template's items
// are counted.
int DataWindowState::ReadItemLimit(const std::string& templatePath) {
  fs::path lim(templatePath);
  lim.replace_extension(".lim");
  if (auto found = FindPathNoCase(lim)) {
    if (auto ini = IniFile::FromFile(*found, FileKind::Template)) return ini->ReadInteger("limit", "row", AnswerGrid.ColCount());
    return AnswerGrid.ColCount();
  }
  return CountTemplateItems(templatePath);
}

// Adds 1 for a type 8 element, col when horizontal=0, and row otherwise. For example, 10 rows, 7
// columns across, a type 8 element and 3 rows with horizontal=5 make 21. A template that cannot be
// opened gives 0.
int DataWindowState::CountTemplateItems(const std::string& templatePath) {
  auto tpl = OpenTemplate(templatePath);
  if (!tpl) return 0;
  int count = 0;
  for (int i = FirstItemField; i <= LastItemField && static_cast<size_t>(i) < HeaderNames.size(); ++i) {
    const std::string& section = HeaderNames[static_cast<size_t>(i)];
    if (tpl->ReadInteger(section, "type", 0) == 8) {
      count += 1;
    } else if (tpl->ReadInteger(section, "horizontal", 1) == 0) {
      count += tpl->ReadInteger(section, "col", 1);
    } else {
      // 1 and -1 run the items down; templates hold nothing else, and any other value is
      // taken the same way.
      count += tpl->ReadInteger(section, "row", 1);
    }
  }
  return count;
}

bool DataWindowState::SaveScoreSettings() {
  // The weight grid must hold this template's weights; after a failed load it would
  // write another project's weights (or none) over the user's.
  if (DataFilePath.empty() || weightsLoadedFor_ != DataFilePath) return false;
  std::vector<std::string> bobot, marks;
  // Every column of rows 0 and 1 is written, so each list is as long as the grid is wide.
  for (int c = 0; c < WeightRow.ColCount(); ++c) {
    bobot.push_back(WeightRow.Cell(c, 0));
    marks.push_back(WeightRow.Cell(c, 1));
  }
  // Cells are joined with bare commas, without quoting.
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) s += ',';
      s += v[i];
    }
    return s;
  };
  std::string error;
  fs::path resolved;
  // OpenTemplate reports the path it found whatever its letter case; the save goes there, or to
  // DataFilePath when no path is reported.
  auto tpl = OpenTemplate(DataFilePath, &error, &resolved);
  if (!tpl) {
    host_->ShowMessage(error.empty() ? "Error OpenIni " + DataFilePath : error);
    return false;
  }
  tpl->WriteString("Bobot", "Bobot", join(bobot));
  tpl->WriteString("Bobot", "bonuscancel", join(marks));
  tpl->WriteString("Bobot", "Benar", RightScore);
  tpl->WriteString("Bobot", "Salah", WrongScore);
  tpl->WriteString("Bobot", "divisor100", Divisor);
  if (std::string why; !tpl->SaveToFile(resolved.empty() ? fs::path(DataFilePath) : resolved, false, &why)) {
    host_->ResultNotMade(why);
    return false;
  }
  return true;
}

// Fills ConversionList with "raw=score" lines from the table named by [Global] ConvertionTable and
// retitles the score. conversionFor_ records the template even when no table is named or found.
void DataWindowState::LoadConversionTable(const IniFile& tpl, const std::string& templatePath) {
  conversionFor_ = templatePath;
  const std::string name = Trim(tpl.ReadString("Global", "ConvertionTable"));
  if (name.empty()) return;
  // A relative name is the template's neighbour, so a headless run and the window read
  // the same table whatever folder the program was started in.
  fs::path file(name);
  if (file.is_relative()) {
    const fs::path beside = fs::path(templatePath).parent_path() / file;
    // The file beside the template wins; a name relative to the working folder is kept only when
    // that file exists and none sits beside the template.
    if (ExistsNoCase(beside) || !ExistsNoCase(file)) file = ResolvePathNoCase(beside);
  }
  auto lines = ReadLines(file, FileKind::Template);
  if (!lines) return;  // a missing table leaves the formula in charge
  for (const std::string& line : *lines) {
    // One split, at the first ";" or ",", so a decimal comma in the value survives.
    const size_t at = line.find_first_of(";,");
    // For example, "12;75,5" becomes "12=75,5", and a line without ";" or "," is kept as it is.
    // Entries are appended to what the list already holds.
    ConversionList.push_back(at == std::string::npos ? line
                                                     : line.substr(0, at) + "=" + line.substr(at + 1));
  }
  ScoreTitle = "Converted Score";
}

}  // namespace qvr
