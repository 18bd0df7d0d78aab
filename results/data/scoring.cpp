// Examination scoring: collecting the answer keys, judging every sheet item by item,
// the score formula or conversion table, and the score files .has and TrueFalse.txt.
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_loader.h"
#include "results/data/datastate.h"
#include "results/data/options_link.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

const char* kKeySheetMark = "KUNCI-KUNCI";

std::string JoinPlain(const std::vector<std::string>& items, const char* sep) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) s += sep;
    s += items[i];
  }
  return s;
}

// Trim without a copy: the text without the blanks and control bytes around it.
std::string_view TrimmedView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Keys

DataWindowState::SheetAnswer DataWindowState::SheetAnswerString(int row) const {
  return SheetAnswerFrom(FullCatalogue.Grid, row);
}

DataWindowState::SheetAnswer DataWindowState::SheetAnswerFrom(const StringGrid& grid, int row) const {
  SheetAnswer out;
  for (int c = FirstItemField; c <= LastItemField; ++c) out.answer += grid.Cell(c, row);
  if (KcodeField >= 0) out.code = grid.Cell(KcodeField, row);
  if (IdcodeField >= 0) {
    const std::string& idcode = grid.Cell(IdcodeField, row);
    for (size_t i = 0; i < WeightLines.size(); ++i)
      if (WeightLines[i].rfind(idcode, 0) == 0) {
        out.weightRow = std::to_string(i);
        break;
      }
  }
  return out;
}

std::string DataWindowState::KeyForCode(const std::string& code) {
  const int k = KeyIndexForCode(code);
  return k < 0 ? std::string() : Keys.Slot(k).Answer;
}

int DataWindowState::KeyIndexForCode(const std::string& code) {
  // Sheets without a code take the one key of a key file whatever code it names.
  if (Trim(code).empty() && Keys.AnswerFileLoaded && Keys.KeyCount == 1) Keys.Slot(0).Code.clear();
  for (int k = 0; k < Keys.KeyCount; ++k)
    if (Keys.Slot(k).Code == code) return k;
  return -1;
}

bool DataWindowState::AnswerFileExists(const std::string& templatePath) const {
  return ExistsNoCase(BatchFolderOf(templatePath) / "Answer.txt");
}

std::string DataWindowState::LoadAnswerKey(const std::string& templatePath) {
  Keys.AnswerFileLoaded = false;
  auto file = FindPathNoCase(BatchFolderOf(templatePath) / "Answer.txt");
  if (!file) return {};
  std::string why;
  auto ini = IniFile::FromFile(*file, FileKind::Template, &why);
  if (!ini) return why.empty() ? "Cannot read \"" + file->string() + "\"." : why;
  const std::vector<std::string> codes = SplitCommaText(ini->ReadString("answer", "codes", "1"));
  Keys.KeyCount = static_cast<int>(codes.size());
  for (size_t k = 0; k < codes.size(); ++k) {
    std::string answer;
    for (const std::string& key : ini->KeyNames(codes[k]))
      if (!key.empty() && (key[0] == 'j' || key[0] == 'J')) {
        const std::string v = ini->ReadString(codes[k], key, " ");
        answer += v.empty() ? std::string(" ") : v;
      }
    AnswerKey& slot = Keys.Slot(static_cast<int>(k));
    slot.Answer = answer;
    slot.Code = ini->ReadString(codes[k], "KCODE", " ");
    Keys.AnswerFileLoaded = true;
  }
  return {};
}

void DataWindowState::CollectKeys() {
  StringGrid& catalogueGrid = FullCatalogue.Grid;
  FullCatalogue.KeyImageNames.clear();
  Keys.Slots.clear();

  // Key sheets ordered by their code (then by their row), as the key editor lists them.
  struct Entry {
    std::string sortText;
    std::string row;
  };
  std::vector<Entry> entries;
  for (int r = 1; r < catalogueGrid.RowCount(); ++r) {
    if (catalogueGrid.Cell(0, r) != KeyIdValue) continue;
    const std::string row = catalogueGrid.RowText(r);
    Entry e{KcodeField >= 0 ? catalogueGrid.Cell(KcodeField, r) + "|" + row : row, row};
    auto at = std::lower_bound(entries.begin(), entries.end(), e, [](const Entry& a, const Entry& b) {
      return CompareText(a.sortText, b.sortText) < 0;
    });
    if (at != entries.end() && CompareText(at->sortText, e.sortText) == 0) continue;
    entries.insert(at, std::move(e));
  }
  StringGrid& keySheets = FullCatalogue.SortedKeySheets;
  if (!entries.empty()) {
    keySheets.SetSize(0, 0);
    keySheets.SetSize(catalogueGrid.ColCount() + 1, static_cast<int>(entries.size()) + 1);
    keySheets.SetRowCells(0, catalogueGrid.Row(0));
    for (size_t k = 0; k < entries.size(); ++k) keySheets.SetRowText(static_cast<int>(k) + 1, entries[k].row);
  }

  FullCatalogue.KeyImageNames.assign(1, "");
  int k = 0;
  for (int r = 1; r < catalogueGrid.RowCount(); ++r) {
    if (catalogueGrid.Cell(0, r) != KeyIdValue) continue;
    catalogueGrid.SetCell(1, r, kKeySheetMark);
    const SheetAnswer key = SheetAnswerFrom(keySheets, k + 1);
    AnswerKey& slot = Keys.Slot(k);
    slot.Answer = key.answer;
    slot.Code = key.code;
    slot.Items = ParseKeyAnswers(slot.Answer);
    if (static_cast<size_t>(k) < FullCatalogue.KeyImageNames.size())
      FullCatalogue.KeyImageNames[static_cast<size_t>(k)] = catalogueGrid.Cell(ImageColumn(), r);
    else
      FullCatalogue.KeyImageNames.push_back(catalogueGrid.Cell(ImageColumn(), r));
    k = std::min(k + 1, AnswerKeyTable::kMaxSheetKeys);
  }
  Keys.KeyCount = k;

  std::string answerFileNotRead;
  if (AnswerFileExists(scoringPath_) || k == 0) {
    answerFileNotRead = LoadAnswerKey(scoringPath_);
    if (Keys.AnswerFileLoaded)
      for (int i = 0; i < Keys.KeyCount; ++i) Keys.Slot(i).Items = ParseKeyAnswers(Keys.Slot(i).Answer);
  }

  if (!answerFileNotRead.empty()) {
    // The answer file replaces every key sheet: the key sheets' keys are not the teacher's,
    // and scores made with them (or with none) would pass for theirs.
    Keys.KeyCount = 0;
    KeyNotRead = answerFileNotRead + " The scores were not made without this answer key: the score list and keys.txt "
                                     "were not written.";
  } else {
    KeyNotRead = KeySheetNotRead();
  }
  host_->EnableDuplicate();
  if (!KeyNotRead.empty()) {
    // Scores made without their key would all be zero: none are made, and the key list of
    // the scoring before stays for the sheet that is read again. Said once for a catalogue
    // as written; its score cells say it again where they are empty.
    TellOncePerCatalogue(KeyNotRead, keyNotReadTold_);
  } else if (std::string why; !WriteLinesAtomic(ResolvePathNoCase(BatchFolderOf(scoringPath_) / "keys.txt"),
                                                FullCatalogue.KeyImageNames, DiskSync::Now, &why)) {
    host_->ResultNotMade(why);
  }

  if (Keys.KeyCount == 0 && KeyNotRead.empty()) {
    // Every sheet is judged without a key and scores as if nothing were right: said where the
    // user looks whether or not the box below is asked for, once for a catalogue as written.
    const fs::path typed = ResolvePathNoCase(BatchFolderOf(scoringPath_) / "Answer.txt");
    NoAnswerKey = "No answer key was found for " + fs::path(scoringPath_).filename().string() +
                  ": no key sheet (ID \"" + KeyIdValue + "\") was read, and " +
                  (AnswerFileExists(scoringPath_) ? "the typed key " + typed.string() + " holds none"
                                                  : "there is no typed key " + typed.string()) +
                  "; every sheet was scored without a key.";
    // The box of "Message NoKey" with it: a batch scores its catalogue twice and an opening
    // too, and one box is enough to be told.
    if (TellOncePerCatalogue(NoAnswerKey, noAnswerKeyTold_, &DataWindowHost::NoAnswerKey) && host_->MessageNoKey())
      host_->ShowMessage("Page Key for code " + host_->TemplateKeyId() + "  Not Found");
  } else {
    noAnswerKeyTold_ = {};
  }

  const int n = ReadItemLimit(scoringPath_);
  BuildResultGrids(2, n, static_cast<int>(CatalogueLines.size()) + 2);
  IdGrid.SetCell(1, 1, "Key");
  LoadWeights(scoringPath_, n);

  if (Keys.KeyCount > 0) {
    std::vector<std::string> codes;
    for (int i = 0; i < Keys.KeyCount; ++i) codes.push_back(Keys.Slot(i).Code);
    Keys.LastKeyCodes = JoinPlain(codes, ",");
    for (int i = 0; i < n; ++i) {
      std::string cell;
      for (int j = 0; j < Keys.KeyCount; ++j)
        if (!Keys.Slot(j).Answer.empty()) cell += ItemSlot(Keys.Slot(j).Items, i);
      AnswerGrid.SetCell(i, 1, cell);
    }
  }
}

bool DataWindowState::TellOncePerCatalogue(const std::string& text, std::pair<std::string, std::string>& told,
                                           void (DataWindowHost::*say)(const std::string&)) {
  std::pair<std::string, std::string> now{text, CatalogueStamp(scoringPath_)};
  if (now == told) return false;
  (host_->*say)(text);
  told = std::move(now);
  return true;
}

std::string DataWindowState::CatalogueStamp(const std::string& templatePath) {
  struct stat st {};
  const fs::path file = ResolvePathNoCase(BatchFolderOf(templatePath) / kFullCatalogueFile);
  if (::stat(file.c_str(), &st) != 0) return {};
  return file.string() + "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string DataWindowState::ScoringCode(int row, bool codeHeader) const {
  std::string code = KcodeField >= 0 ? FullCatalogue.Grid.Cell(KcodeField, row) : std::string();
  if (codeHeader && Trim(code).empty()) code = "----";
  return code;
}

std::string DataWindowState::KeySheetNotRead() {
  // The keys of an answer file rest on no sheet.
  if (Keys.AnswerFileLoaded) return {};
  const StringGrid& catalogueGrid = FullCatalogue.Grid;
  std::vector<int> unreadRows;
  for (int r = 1; r < catalogueGrid.RowCount(); ++r)
    if (IsUnreadSheetId(catalogueGrid.Cell(0, r))) unreadRows.push_back(r);
  if (unreadRows.empty()) return {};
  // A sheet that could not be read has no values in the full catalogue, its image name
  // included; the catalogue beside it, written with it line for line, names its image.
  const auto sheetLines = ReadLines(ResolvePathNoCase(BatchFolderOf(scoringPath_) / kCatalogueFile), FileKind::Catalogue);
  const bool aligned = sheetLines && sheetLines->size() + 1 == static_cast<size_t>(catalogueGrid.RowCount());
  std::vector<std::string> unread;
  for (int r : unreadRows)
    unread.push_back(aligned ? ImageNameOfCatalogueLine((*sheetLines)[static_cast<size_t>(r - 1)])
                             : Trim(catalogueGrid.Cell(ImageColumn(), r)));
  auto names = [](const std::vector<std::string>& list) {
    std::string text;
    for (size_t i = 0; i < list.size() && i < 10; ++i) text += (i ? ", " : "") + list[i];
    return list.size() > 10 ? text + ", ..." : text;
  };
  const std::string notMade = ". The scores were not made: the score list and keys.txt were not written.";
  // A sheet that was a key sheet at the scoring before (keys.txt names it) and is not read now.
  std::vector<std::string> keySheets;
  if (auto before = ReadLines(ResolvePathNoCase(BatchFolderOf(scoringPath_) / "keys.txt"), FileKind::Catalogue))
    for (const std::string& name : unread)
      if (!name.empty() && std::any_of(before->begin(), before->end(),
                                       [&](const std::string& key) { return SameText(Trim(key), name); }))
        keySheets.push_back(name);
  if (!keySheets.empty())
    return "The answer key could not be read: the key sheet " + names(keySheets) + " could not be read" + notMade;
  // Sheets read whose code has no key, where a sheet not read may have been that key.
  const bool codeHeader = KcodeColumn(RawGrid.Row(0)) >= 0;
  std::vector<std::string> codes;
  for (int r = 1; r < catalogueGrid.RowCount(); ++r) {
    const std::string& id = catalogueGrid.Cell(0, r);
    if (id == KeyIdValue || IsUnreadSheetId(id)) continue;
    const std::string code = ScoringCode(r, codeHeader);
    if (KeyIndexForCode(code) < 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
      codes.push_back(code);
  }
  if (codes.empty()) return {};
  const bool named = std::any_of(codes.begin(), codes.end(),
                                 [](const std::string& c) { return !Trim(c).empty() && c != "----"; });
  return "The answer key could not be read: no key was read" + (named ? " for code " + names(codes) : "") +
         ", and these sheets could not be read (the key sheet may be among them): " + names(unread) + notMade;
}

bool WriteAnswerKey(const std::string& templatePath, const StringGrid& grid, std::string* why) {
  // Column 0 names each object on its first row; columns from 2 hold one code each.
  std::vector<std::string> codes;
  for (int c = 2; c < grid.ColCount(); ++c) codes.push_back(grid.Cell(c, 0));
  std::vector<std::string> lines{"[Answer]", "codes=" + JoinPlain(codes, ",")};
  for (int c = 2; c < grid.ColCount(); ++c) {
    lines.push_back("[" + grid.Cell(c, 0) + "]");
    lines.push_back("KCODE=" + grid.Cell(c, 0));
    std::string name, letters;
    bool open = false;
    for (int r = 1; r < grid.RowCount(); ++r) {
      const std::string& object = grid.Cell(0, r);
      if (!Trim(object).empty()) {
        if (open) lines.push_back(name + "=" + letters);
        name = Trim(object);
        letters.clear();
        open = true;
      }
      if (!open) continue;  // rows above the first object are not written
      const std::string cell = Trim(grid.Cell(c, r));
      letters += cell.empty() ? std::string("#") : UpperCase(cell);
    }
    if (open) lines.push_back(name + "=" + letters);
  }
  std::error_code ec;
  fs::create_directories(DataWindowState::BatchFolderOf(templatePath), ec);
  return WriteLinesAtomic(ResolvePathNoCase(DataWindowState::BatchFolderOf(templatePath) / "Answer.txt"),
                          lines, DiskSync::Now, why);
}

// ---------------------------------------------------------------------------------------
// Scoring

bool DataWindowState::LookupConvertedScore(int raw, double& out) const {
  const std::string name = std::to_string(raw);
  for (const std::string& line : ConversionList) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || !SameText(line.substr(0, eq), name)) continue;
    return TryParseDecimal(line.substr(eq + 1), out);
  }
  return false;
}

bool DataWindowState::ComputeScore(int right, int wrong, int extra, std::string& cell,
                                   std::string& error) {
  double score = 0;
  try {
    if (!ConversionList.empty()) {
      if (!LookupConvertedScore(right, score)) {
        error = "No converted score for " + std::to_string(right);
        return false;
      }
    } else {
      const int benar = InputInt(RightScore, "Benar");
      const int salah = InputInt(WrongScore, "Salah");
      const int divisor = InputInt(Divisor, "Divisor100") + extra;
      if (divisor == 0) {
        error = "Division by zero";
        return false;
      }
      const long long points = (static_cast<long long>(salah) * wrong +
                                static_cast<long long>(benar) * right + extra) * 100;
      score = static_cast<double>(points) / divisor;
    }
  } catch (const ScoreInputError& e) {
    error = e.what();
    return false;
  }
  if (Options.MaxScore10) score /= 10;
  cell = Options.ShowRoundedScore ? std::to_string(RoundHalfEven(score)) : FormatFloat("#0.00", score);
  return true;
}

void DataWindowState::ScoreSheetsAgainstKeys() {
  CollectKeys();

  const StringGrid& catalogueGrid = FullCatalogue.Grid;
  const int n = AnswerGrid.ColCount();
  RightWrongPatterns.clear();
  RightWrongImages.clear();
  ScoreFailedRows.clear();
  LastScoreError.clear();
  const bool codeHeader = HasCodeColumn(ScoreGrid);
  const int lastCol = ScoreGrid.ColCount() - 1;

  // What each item's weight and bonus/cancel marks say, read once for all the sheets; each
  // key's answers parsed once for all the sheets scored against it.
  struct ItemRule {
    std::string mark;
    bool blankWeight = false;
    bool zeroWeight = false;
    double weight = 1;
  };
  std::vector<ItemRule> rules(static_cast<size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) {
    ItemRule& rule = rules[static_cast<size_t>(i)];
    rule.mark = WeightRow.Cell(i, 1);
    const std::string& weight = WeightRow.Cell(i, 0);
    rule.blankWeight = Trim(weight).empty();
    rule.zeroWeight = weight == "0";
    if (!TryParseDecimal(weight, rule.weight)) rule.weight = 1;
  }
  static const std::string kNoKey;
  std::vector<std::pair<std::string, std::vector<std::string>>> parsedKeys;
  auto keySlotsOf = [&parsedKeys](int keyIndex, const std::string& key) -> const std::vector<std::string>& {
    const size_t at = static_cast<size_t>(keyIndex + 1);
    if (parsedKeys.size() <= at) parsedKeys.resize(at + 1);
    auto& [text, slots] = parsedKeys[at];
    if (slots.empty() || text != key) {
      text = key;
      slots = ParseKeyAnswers(key);
    }
    return slots;
  };
  std::vector<std::string> cells(static_cast<size_t>(std::max(0, n)));

  int r = 1;
  for (int row = 1; row < catalogueGrid.RowCount(); ++row) {
    if (catalogueGrid.Cell(1, row) == kKeySheetMark) continue;
    const int R = r + 1;
    if (R >= IdGrid.RowCount()) {
      for (StringGrid* g : {&IdGrid, &AnswerGrid, &ScoreGrid}) g->SetRowCount(R + 1);
    }
    IdGrid.SetCell(0, R, std::to_string(r));
    IdGrid.SetCell(1, R, catalogueGrid.Cell(0, row));
    IdGrid.SetCell(2, R, catalogueGrid.Cell(1, row));
    IdGrid.SetCell(3, R, catalogueGrid.Cell(ImageColumn(), row));

    if (IsUnreadSheetId(catalogueGrid.Cell(0, row))) {
      // Nothing was read on this sheet: it keeps its row, marked by its ID, with no answers
      // and no score, and its right/wrong pattern leaves every item out.
      for (int i = 0; i < n; ++i) AnswerGrid.SetCell(i, R, " ");
      for (int c = 0; c < ScoreGrid.ColCount(); ++c) ScoreGrid.SetCell(c, R, "");
      RightWrongPatterns.push_back(std::string(static_cast<size_t>(n), ' '));
      RightWrongImages.push_back(row - 1);
      ++r;
      continue;
    }

    const SheetAnswer sheet = SheetAnswerString(row);
    const std::string code = ScoringCode(row, codeHeader);
    const int keyIndex = KeyIndexForCode(code);
    const std::string& key = keyIndex < 0 ? kNoKey : Keys.Slot(keyIndex).Answer;
    ScoreGrid.SetCell(3, R, code);

    const std::vector<std::string>& keySlots = keySlotsOf(keyIndex, key);
    const std::vector<std::string> answers = ParseKeyAnswers(sheet.answer);
    if (!KeyNotRead.empty()) {
      // No key was read: the answers show as read, nothing is judged and no score is made.
      for (int i = 0; i < n; ++i) cells[static_cast<size_t>(i)] = ItemSlot(answers, i);
      AnswerGrid.SetRowCells(R, cells);
      RightWrongPatterns.push_back(std::string(static_cast<size_t>(n), ' '));
      RightWrongImages.push_back(row - 1);
      for (int c = 0; c < ScoreGrid.ColCount(); ++c)
        if (!(codeHeader && c == 3)) ScoreGrid.SetCell(c, R, "");
      ScoreFailedRows.insert(R);
      LastScoreError = KeyNotRead;
      ++r;
      continue;
    }
    int right = 0, wrong = 0, empty = 0;
    double sum = 0;
    std::string pattern;
    pattern.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const std::string& a = ItemSlot(answers, i);
      std::string& cell = cells[static_cast<size_t>(i)];
      cell = a;
      const ItemRule& rule = rules[static_cast<size_t>(i)];
      std::string_view mark = rule.mark;
      if (!mark.empty() && keyIndex >= 0)
        mark = static_cast<size_t>(keyIndex) < mark.size() ? mark.substr(static_cast<size_t>(keyIndex), 1)
                                                           : std::string_view();
      if (mark == "b" || rule.blankWeight) {
        ++right;
        sum += 1;
        pattern += '1';
      } else if (mark == "c" || rule.zeroWeight) {
        pattern += ' ';
      } else if (a == " ") {
        ++empty;
        pattern += '.';
      } else if (!key.empty() && a != ItemSlot(keySlots, i)) {
        ++wrong;
        cell = LowerCase(a);
        pattern += '0';
      } else if (!key.empty()) {
        ++right;
        sum += rule.weight;
        pattern += '1';
      } else {
        cell = LowerCase(a);
        pattern += '0';
      }
    }
    AnswerGrid.SetRowCells(R, cells);
    RightWrongPatterns.push_back(pattern);
    RightWrongImages.push_back(row - 1);

    if (Scoring) right = RoundHalfEven(sum);
    ScoreGrid.SetCell(0, R, std::to_string(right));
    ScoreGrid.SetCell(1, R, std::to_string(wrong));
    ScoreGrid.SetCell(lastCol, R, std::to_string(empty));

    std::string cell, error;
    bool ok = true;
    const std::string divisor = Trim(Divisor);
    if (divisor.empty() || divisor == "0") {
      try {
        Divisor = std::to_string(InputInt(RightScore, "Benar") * (right + wrong + empty));
      } catch (const ScoreInputError& e) {
        error = e.what();
        ok = false;
      }
    }
    if (ok) ok = ComputeScore(right, wrong, 0, cell, error);
    if (ok) {
      ScoreGrid.SetCell(2, R, cell);
    } else {
      // Never leave a score of an earlier run standing as if it were this sheet's.
      ScoreGrid.SetCell(2, R, "");
      ScoreFailedRows.insert(R);
      LastScoreError = error;
    }
    ++r;
  }
  for (StringGrid* g : {&AnswerGrid, &IdGrid, &ScoreGrid}) g->SetRowCount(r + 1);
  BuildTempGrid();
}

bool DataWindowState::RescoreFinal(std::string* error) {
  if (ExtractorOptions* options = host_->Options()) Options = ScoringOptionsOf(*options);
  // Without the key there are no right and wrong counts to make scores of.
  if (!KeyNotRead.empty()) {
    if (error) *error = KeyNotRead;
    return false;
  }
  const int extra = AntiMinus ? AnswerGrid.ColCount() : 0;
  ScoreFailedRows.clear();
  for (int r = AnswerGrid.FixedRows(); r < AnswerGrid.RowCount(); ++r) {
    if (IsUnreadSheetId(IdGrid.Cell(1, r))) continue;  // no answers, no score
    int counts[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
      const std::string t = Trim(ScoreGrid.Cell(c, r));
      if (!t.empty() && !TryParseInt(t, counts[c])) {
        if (error) *error = "'" + t + "' is not a valid integer value";
        BuildTempGrid();
        return false;
      }
    }
    std::string cell, why;
    if (!ComputeScore(counts[0], counts[1], extra, cell, why)) {
      if (error) *error = why;
      BuildTempGrid();
      return false;
    }
    ScoreGrid.SetCell(2, r, cell);
  }
  BuildTempGrid();
  return true;
}

// ---------------------------------------------------------------------------------------
// Score inputs

void DataWindowState::ScoreProject() {
  const char kind = PageType.empty() ? '\0' : PageType[0];
  if (kind == '0') {
    ScoreWeightSum();
  } else if (kind == '1') {
    SaveScoreSettings();
    RescoreProject(CurrentTemplatePath);
  }
}

void DataWindowState::RightScoreChanged() {
  SaveScoreSettings();
  ScoreProject();
}
void DataWindowState::WrongScoreChanged() { RightScoreChanged(); }
void DataWindowState::DivisorChanged() { RightScoreChanged(); }

void DataWindowState::ScoringToggled() {
  WeightRowVisible = Scoring;
  ScoreInputSpacerVisible = Scoring;
  ScoreProject();
}

void DataWindowState::AntiMinusToggled() {
  if (ExtractorOptions* options = host_->Options()) ApplyDataWindowToOptions(*this, *options);
  host_->SaveOptions(CurrentTemplatePath);
  ScoringToggled();
}

// ---------------------------------------------------------------------------------------
// Score files

bool DataWindowState::WriteHasFile() {
  // Asked for by the user ("Save HAS"): a list not written is said, or the older list on disk
  // would pass for the scores on show.
  if (const std::string refusal = ScoreListRefusal(); !refusal.empty()) {
    ScoreListWritten = false;
    host_->ResultNotMade(refusal);
    return false;
  }
  return WriteScoreList(nullptr);
}

std::string DataWindowState::ScoreListRefusal() const {
  if (DataFilePath.empty()) return "No score list was written: no project is open.";
  // A project whose catalogue could not be read has no scores: an old list stays as it is.
  // Nor has one whose answer key or weights could not be read: its scores were not made.
  std::string why;
  if (!CatalogueLoaded)
    why = "No score list was written: no catalogue of " + DataFilePath + " was read.";
  else if (!KeyNotRead.empty())
    why = KeyNotRead;
  else if (!WeightsNotRead.empty())
    why = WeightsNotRead;
  else if (SectionConversionFailed)
    why = "No score list was written: the section scores could not be converted (" + LastScoreError + ").";
  else
    return {};
  const fs::path path = HasFilePath();
  if (IsPlainFile(path))
    why += " " + path.string() + " still holds the scores of the run before, which may not match the sheets read now.";
  return why;
}

std::string DataWindowState::ScoringNote() const {
  if (!KeyNotRead.empty()) return KeyNotRead;
  if (!WeightsNotRead.empty()) return WeightsNotRead;
  return NoAnswerKey;
}

bool DataWindowState::WriteScoreList(std::pair<std::string, std::string>* told) {
  ScoreListWritten = false;
  // Said where it was found (the key or weights not read, the conversion stopped).
  if (!ScoreListRefusal().empty()) return false;
  std::vector<std::string> lines;
  int n = 0;
  // Converted section scores end in their "Score" column; column 2 would be a section's.
  const int scoreCol = ScoreGrid.Cell(0, 0) == "Sec 1" ? ScoreGrid.ColCount() - 1 : 2;
  for (int r = 1; r < IdGrid.RowCount(); ++r) {
    const std::string& id = IdGrid.Cell(1, r);
    if (LowerCase(id).rfind("key", 0) == 0) continue;
    // The score list feeds the final result and the ranks: an unread sheet has no score there.
    if (r >= IdGrid.FixedRows() && IsUnreadSheetId(id)) continue;
    ++n;
    lines.push_back(std::to_string(n) + ";" + id + ";" + IdGrid.Cell(2, r) + ";" +
                    (ScoreGrid.ColCount() > 2 ? ScoreGrid.Cell(scoreCol, r) : std::string()) + ";");
  }
  const fs::path path = HasFilePath();
  if (std::string why; !WriteLinesAtomic(path, lines, DiskSync::Now, &why)) {
    // The catalogue may have been read anew while the list stays as it was: who reads the
    // scores must know that they are not those of the sheets read now.
    const std::string text = why + (IsPlainFile(path) ? " The score list was not written: it still holds the scores "
                                                        "of the run before, which may not match the sheets read now."
                                                      : " The score list was not written.");
    if (told)
      TellOncePerCatalogue(text, *told);
    else
      host_->ResultNotMade(text);
    return false;
  }
  ScoreListWritten = true;
  return true;
}

fs::path DataWindowState::TrueFalsePath() const {
  return ResolvePathNoCase(BatchFolderOf(DataFilePath) / "TrueFalse.txt");
}

bool DataWindowState::SaveResultEvaluation() {
  // Own list: the catalogue lines in CatalogueLines are still needed after this.
  std::vector<std::string> lines;
  // Items without a weight are ones that everybody gets right: they show the key's letter.
  const int items = ReportAnswerGrid.ColCount();
  std::vector<char> keyOnly(static_cast<size_t>(std::max(0, items)));
  for (int c = 0; c < items; ++c) keyOnly[static_cast<size_t>(c)] = TrimmedView(WeightRow.Cell(c, 0)).empty();
  for (int row = ReportIdGrid.FixedRows(); row < ReportIdGrid.RowCount(); ++row) {
    std::string line = ReportIdGrid.Cell(1, row);
    line.reserve(line.size() + static_cast<size_t>(std::max(0, items)));
    for (int c = 0; c < items; ++c) {
      const std::string& cell = keyOnly[static_cast<size_t>(c)] ? ReportAnswerGrid.Cell(c, 1)
                                                                : ReportAnswerGrid.Cell(c, row);
      const std::string_view t = TrimmedView(cell);
      if (t.size() == 1)
        line += t;
      else if (t.size() > 1)
        line += '*';
      else
        line += Options.FillEmptyWithDash ? '-' : ' ';
    }
    lines.push_back(line);
  }
  const fs::path path = TrueFalsePath();
  trueFalseWritten_ = {};
  std::string bytes = JoinLinesCrlf(lines);
  if (std::string why; !WriteFileAtomic(path, bytes, DiskSync::Now, &why)) {
    host_->ResultNotMade(why);
    return false;
  }
  // Kept for the analyses that read the file straight after; a line holding a line break
  // would read back as two, so such lines are not.
  const bool splitsBack = std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find_first_of("\r\n") != std::string::npos;
  });
  if (splitsBack) trueFalseWritten_ = {path, std::move(bytes), std::move(lines)};
  return true;
}

std::optional<std::vector<std::string>> DataWindowState::ReadTrueFalse(const fs::path& path) const {
  auto bytes = ReadFileBytes(path, FileKind::Catalogue);
  if (!bytes) return std::nullopt;
  // The file as written last gives the lines it was written from.
  const WrittenLines& w = trueFalseWritten_;
  if (!w.path.empty() && path == w.path && *bytes == w.bytes) return w.lines;
  return SplitLines(*bytes);
}

}  // namespace qvr
