/*
 * Builds the answer grid's rows from the design's field objects and their JAWAB.txt answers, reads
 * and writes that file, checks which answers a printed form can show, and puts answers on the
 * objects for one output. Rows come from AnswerRowsOf over the object list, with values looked up
 * in AnswerFileEntries. OrderRows sorts them, and AnswerFileText and SaveAnswerFile write them
 * back to disk. AnswersOnDesign writes each row's upper-cased answer into its object's FillText
 * while it lives and clears every object's FillText when it ends, so marks last for one output
 * only. AnswerEntryItems, JoinAnswerEntryItems and AnswerEntryKey convert between an answer string
 * and the entry grid's one-character items.
 */
#include "designer/editors/answerform.h"

#include <algorithm>
#include <system_error>

#include "designer/render/layout.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

bool IsAnswerFieldObject(const PlacedObject& o) {
  if (o.IsDeleted()) return false;
  switch (o.ObjectType) {
    case otAnswer:
    case otDate:
    case otId:
    case otName:
    case otChecklist:
      return true;
    default:
      return false;
  }
}

int AnswerItemCount(const PlacedObject& o) {
  if (o.ObjectType == otChecklist) return 1;
  // A block of 10 rows by 4 columns gives 10 items when Horizontal and 4 when not.
  return o.Horizontal ? o.Rows : o.Cols;
}

AnswerFileEntries AnswerFileEntries::FromText(std::string_view text) {
  AnswerFileEntries a;
  bool inAnswer = false;
  size_t pos = 0;
  // Runs while pos <= size, so a last line with no line end, and an empty text, still pass once.
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // CR LF is one line end; a lone CR or a lone LF also ends a line.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      // A header switches sections: only the section named Answer is read, and a header with no
      // ']' ends any Answer section.
      inAnswer = close != std::string::npos && SameText(trimmed.substr(1, close - 1), "Answer");
      continue;
    }
    if (!inAnswer) continue;
    // The '=' is found in the untrimmed line so the value keeps its blanks: "Q1= AB " gives name
    // Q1 and value " AB ".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = UpperCase(Trim(line.substr(0, eq)));
    if (name.empty()) continue;
    // A name seen before keeps its first value; each line searches the entries linearly.
    const bool known = std::any_of(a.entries_.begin(), a.entries_.end(),
                                   [&](const auto& e) { return e.first == name; });
    if (!known) a.entries_.emplace_back(name, std::string(line.substr(eq + 1)));
    if (end == text.size()) break;
  }
  return a;
}

AnswerFileEntries AnswerFileEntries::FromFile(const fs::path& path) {
  const auto bytes = ReadFileBytes(path, FileKind::Template);
  if (!bytes) return {};
  std::string_view text(*bytes);
  // A leading UTF-8 byte-order mark is dropped so it is not read as part of the first line.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
  return FromText(text);
}

std::string AnswerFileEntries::Answer(std::string_view name) const {
  // The key is trimmed and upper-cased like the stored names, so " id " finds ID.
  const std::string key = UpperCase(Trim(name));
  for (const auto& [n, v] : entries_)
    if (n == key) return v;
  return {};
}

std::vector<AnswerRow> AnswerRowsOf(const PlacedObjectList& objects, const AnswerFileEntries& answers) {
  std::vector<AnswerRow> rows;
  for (size_t i = 0; i < objects.size(); ++i) {
    const PlacedObject& o = *objects[i];
    if (!IsAnswerFieldObject(o)) continue;
    AnswerRow r;
    r.ObjectIndex = static_cast<int>(i);
    // A checklist's first choice is always "a"; any other field takes the first character of its
    // ObjectText in lower case, and gets an empty string when that text is empty.
    const std::string text = o.ObjectType == otChecklist ? std::string("A") : o.ObjectText;
    r.FirstChoice = LowerCase(text.substr(0, 1));
    r.ItemCount = AnswerItemCount(o);
    r.Name = o.Name;
    r.Answer = answers.Answer(o.Name);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Example: "b", "IdName", "a", "ID" come out ID, IdName, a, b; since the sort is stable, names
// equal but for case keep object-list order.
std::vector<AnswerRow> OrderRows(std::vector<AnswerRow> rows) {
  auto rank = [](const AnswerRow& r) {
    const std::string n = UpperCase(r.Name);
    return n == "ID" ? 0 : n == "IDNAME" ? 1 : 2;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const AnswerRow& a, const AnswerRow& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return UpperCase(a.Name) < UpperCase(b.Name);
  });
  return rows;
}

fs::path AnswerFilePathOf(const fs::path& designPath) {
  return designPath.parent_path() / BaseNameNoExt(designPath) / "JAWAB.txt";
}

std::string AnswerFileText(const std::vector<AnswerRow>& rows) {
  std::string text = "[Answer]\r\n";
  for (const AnswerRow& r : rows) text += r.Name + "=" + r.Answer + "\r\n";
  return text;
}

bool SaveAnswerFile(const fs::path& answerFilePath, const std::vector<AnswerRow>& rows,
                    std::string* error) {
  const fs::path folder = answerFilePath.parent_path();
  // A bare file name has an empty parent, so no folder is made for it.
  if (!folder.empty() && !MakeFolders(folder, error)) return false;
  return WriteFileAtomic(answerFilePath, AnswerFileText(rows), DiskSync::Now, error);
}

bool EnsureAnswerFile(const fs::path& answerFilePath) {
  std::error_code ec;
  // An existing file is kept as it is; an error from exists counts as no file.
  if (fs::exists(answerFilePath, ec)) return true;
  const fs::path folder = answerFilePath.parent_path();
  // create_directory makes one level only; its error stays in ec and is not returned, so the
  // result is the write's alone.
  if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directory(folder, ec);
  return WriteFileAtomic(answerFilePath, "");
}

namespace {

// Consecutive items (from 0) that share a verdict, as they are named: "AB" (items 3 to 4).
struct ItemRun {
  int First = 0;
  std::string Text;
};

// Item numbers are 1-based: a run at First 2 with "AB" reads "AB" (items 3 to 4), and one at First
// 0 with "X" reads "X" (item 1).
std::string Named(const std::vector<ItemRun>& runs) {
  std::string out;
  for (size_t k = 0; k < runs.size(); ++k) {
    const ItemRun& r = runs[k];
    const int last = r.First + static_cast<int>(r.Text.size());
    out += (k == 0 ? "" : ", ") + ("\"" + r.Text + "\"") +
           (r.Text.size() == 1 ? " (item " + std::to_string(last) + ")"
                               : " (items " + std::to_string(r.First + 1) + " to " + std::to_string(last) + ")");
  }
  return out;
}

size_t Characters(const std::vector<ItemRun>& runs) {
  size_t n = 0;
  for (const ItemRun& r : runs) n += r.Text.size();
  return n;
}

// Adds item i with character ch to the runs, joining it to the run it follows.
void AddToRuns(std::vector<ItemRun>& runs, int i, char ch) {
  // A run grows only when i is the index just past its end; a blank or a shown item between starts
  // a new run.
  if (!runs.empty() && runs.back().First + static_cast<int>(runs.back().Text.size()) == i)
    runs.back().Text += ch;
  else
    runs.push_back({i, std::string(1, ch)});
}

}  // namespace

std::string AnswersNotOnForm(const std::vector<AnswerRow>& rows, const PlacedObjectList& objects) {
  std::string lines;
  auto say = [&](const std::string& line) { lines += "\r\n" + line; };
  for (const AnswerRow& row : rows) {
    // Rows whose index no longer points into the list are passed over.
    if (row.ObjectIndex < 0 || row.ObjectIndex >= static_cast<int>(objects.size())) continue;
    const PlacedObject& o = *objects[row.ObjectIndex];
    // The form is filled with the answer in upper case (ApplyAnswers).
    const std::string answer = UpperCase(row.Answer);
    const int items = AnswerItemCount(o);
    std::vector<ItemRun> noChoice;
    // Only the first items characters are checked here; those beyond the last item are reported
    // below.
    const int count = std::min(static_cast<int>(answer.size()), items);
    for (int i = 0; i < count; ++i) {
      const char ch = answer[static_cast<size_t>(i)];
      if (ch == ' ') continue;
      // A checklist option is the low four bits of the character: 'A' (0x41) and '1' (0x31) both
      // give option 1.
      const bool filled =
          o.ObjectType == otChecklist
              ? ChecklistOptionHasBubble(o.ObjectText, o.Cols, o.Rows, o.SpaceX, o.SpaceY, o.Horizontal,
                                         static_cast<unsigned char>(ch) & 15)
              : FillTextCell(ch, i, o.ObjectText, o.Cols, o.Rows, NumberColumnsOf(o.Number), o.Horizontal)
                    .has_value();
      // The run records the character as typed, not upper-cased, so the message quotes the user's
      // own text.
      if (!filled) AddToRuns(noChoice, i, row.Answer[static_cast<size_t>(i)]);
    }
    if (!noChoice.empty() && o.ObjectType == otChecklist) {
      // A checklist has one item, so only the first run's first character is named.
      const char ch = noChoice.front().Text[0];
      say(o.Name + ": \"" + std::string(1, ch) + "\" marks option " +
          std::to_string(static_cast<unsigned char>(ch) & 15) + ", which it does not have.");
    } else if (!noChoice.empty()) {
      say(o.Name + ": " + Named(noChoice) + (Characters(noChoice) == 1 ? " is" : " are") +
          " not among its choices \"" +
          ShownChoices(o.ObjectText, o.Cols, o.Rows, NumberColumnsOf(o.Number), o.Horizontal) + "\".");
    }
    // What stands after the last item, from its first to its last character that is no blank.
    const size_t first = answer.find_first_not_of(' ', static_cast<size_t>(std::max(items, 0)));
    // Example: 3 items and answer "ABCD E": first is 3, last is 5, the run is "D E", and the line
    // reads "has 3 items: "D E" (items 4 to 6) are left out."
    if (items >= 0 && static_cast<size_t>(items) < answer.size() && first != std::string::npos) {
      const size_t last = answer.find_last_not_of(' ');
      const std::vector<ItemRun> beyond = {{static_cast<int>(first), row.Answer.substr(first, last - first + 1)}};
      say(o.Name + " has " + std::to_string(items) + (items == 1 ? " item: " : " items: ") + Named(beyond) +
          (last == first ? " is" : " are") + " left out.");
    }
  }
  // Every line begins with CR LF, so the heading stands on a line of its own.
  return lines.empty() ? lines : "These answers are not on the form:" + lines;
}

void ApplyAnswers(const std::vector<AnswerRow>& rows, PlacedObjectList& objects) {
  for (const AnswerRow& r : rows) {
    if (r.ObjectIndex < 0 || r.ObjectIndex >= static_cast<int>(objects.size())) continue;
    objects[r.ObjectIndex]->FillText = UpperCase(r.Answer);
  }
}

AnswersOnDesign::AnswersOnDesign(std::vector<AnswerRow> rows, PlacedObjectList& objects)
    : rows_(std::move(rows)), objects_(objects) {
  // The answers go on at construction, so a drawing right after it shows them.
  PutOnAgain();
}

// Clears FillText on every object in the list, not only on the rows' objects.
AnswersOnDesign::~AnswersOnDesign() {
  // Answers live on no object outside an output.
  for (const auto& o : objects_) o->FillText.clear();
}

void AnswersOnDesign::PutOnAgain() { ApplyAnswers(rows_, objects_); }

std::vector<std::string> AnswerEntryItems(const std::string& answer, int itemCount) {
  // Example: "AB" with 4 items gives "A", "B", " ", " "; "ABCDE" with 3 keeps all five; a negative
  // count counts as 0.
  const size_t n = std::max(answer.size(), static_cast<size_t>(std::max(itemCount, 0)));
  std::vector<std::string> items(n, " ");
  for (size_t i = 0; i < answer.size(); ++i) items[i] = std::string(1, answer[i]);
  return items;
}

std::string JoinAnswerEntryItems(const std::vector<std::string>& items) {
  std::string answer;
  // Padding blanks come back as trailing blanks, so "AB" shown for 4 items joins to "AB  ".
  for (const std::string& item : items) answer += item.empty() ? ' ' : item[0];
  return answer;
}

char AnswerEntryKey(int qtKey, bool numberPad, char32_t typed) {
  // Qt::Key_A .. Key_E are 'A' .. 'E'; Key_1 .. Key_5 are '1' .. '5'.
  if (qtKey >= 'A' && qtKey <= 'E') return static_cast<char>(qtKey);
  // Keys A to E are checked first and stay upper case; number-pad 1 to 5 become lower-case a to e,
  // so pad 3 gives 'c'.
  if (numberPad && qtKey >= '1' && qtKey <= '5') return static_cast<char>('a' + (qtKey - '1'));
  // An item is one character of the answer file: only printable ASCII is taken.
  if (typed < 0x20 || typed > 0x7E) return 0;
  const char c = static_cast<char>(typed);
  // Other lower-case letters are upper-cased, so typed 'f' gives 'F'; digits and the space pass
  // unchanged.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace qvr
