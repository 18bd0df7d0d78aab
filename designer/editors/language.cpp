/*
 * Keeps one interface language as decoded lines and answers caption lookups from them. Start finds
 * or makes the language folder, reads the choice file and loads the chosen file through LoadLines;
 * Choose and UseDefaultLanguage switch languages later. TranslateText scans Lines from the top and
 * collects misses in Untranslated, which WriteUntranslated writes out. The free functions send
 * every lookup through one global table pointer, so a table must stay alive while it is the active
 * one.
 */
#include "designer/editors/language.h"

#include <QStringDecoder>

#include <algorithm>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Non-owning pointer set by SetActiveLanguage; while it is null, LangText returns its input
// unchanged, not even trimmed.
LanguageTable* g_active = nullptr;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Used by the writers, so a file that was read as Windows-1252 is written back as UTF-8.
std::vector<std::string> ToUtf8Lines(const QStringList& lines) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(lines.size()));
  for (const QString& l : lines) out.push_back(l.toStdString());
  return out;
}

}  // namespace

// Built once on first call; Start writes these texts in this order.
const std::vector<std::string>& LanguageTable::TemplateTexts() {
  static const std::vector<std::string> texts = {
    "100%", "About ...", "About QVR", "Answer", "area", "Bi-Colors", "Blank Box", "Bottom",
    "Box", "Bring to Front", "Call QVR Extractor", "Cancel", "Change Display", "Checklist",
    "CheckList", "CheckZebra", "Choice", "Choices Dialog", "Choices", "Circle",
    "clActiveCaption", "Close Design", "Close", "Color Print", "Color1", "Contents", "Copy",
    "Custom Size", "Cut", "Date", "Delete", "Design View", "QVR", "qvrE", "doHELP",
    "Edit Global Extras Parametres", "Ellipse", "Exit", "Extras Edit", "Extras", "File", "Final",
    "Fitur", "Font", "Footer Text", "Form Size", "Form", "Generator_1_to_Printer",
    "Generator_1_to_Screen", "Generator_All_to_Printer", "Generator_Isi", "gr", "Grid Color",
    "Grid Size", "Height", "Help", "HelpCHM", "I D for answer key", "ID", "IDate", "IDName",
    "Items                       Values", "Key ID", "kotak", "Language", "Layer Bar",
    "Left Margin", "Left Padding on Printring", "Left", "LF", "Line", "Long text", "Make Answer",
    "Make Block Choice", "Make Box for Writing", "Make Form Answer", "Make Picture", "Make Text",
    "Make", "Name", "New Design", "New QVR Design Form", "New From Template", "New", "Number",
    "Object", "Ok Print", "OK", "OMR", "Open Design", "Open Protected", "Open",
    "Opening QVR form", "Options ...", "Options", "Origin", "Page No.", "Page", "Paper", "Paste",
    "Picture", "Preview Design", "Preview", "Print Design", "Print Preview", "Print",
    "Properties", "Rectangle instead of bubble", "Rectangle", "Redo", "Region", "Right",
    "Round Rectangle", "Save As", "Save Design", "Save To ....image0000.GIF", "Save",
    "Send to Back", "Setting Grid , ID key and  Transparent", "Setting", "Show", "Size",
    "Snap Text", "Snap to grid", "Source Type", "Status Bar", "Strong Border For Printing",
    "Text", "Title", "Tool Bar", "Top Margin", "Top", "Transparent Text", "True", "Type",
    "Undo After Save", "Undo", "Undo-Redo", "View", "Width", "x", "Zebra Color"};
  return texts;
}

// LoadLines calls this once per line, so each line picks its own encoding and the byte-order mark
// can only be present on the first line.
QString LanguageTable::DecodeLanguageBytes(const std::string& bytes) {
  std::string_view b = bytes;
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(b.data(), static_cast<qsizetype>(b.size())));
  // One invalid sequence anywhere sends the whole line to the fallback below; no partly decoded
  // UTF-8 is kept.
  if (!utf8.hasError()) return text;
  text.clear();
  text.reserve(static_cast<qsizetype>(b.size()));
  // Bytes below 0x80 or from 0xA0 up keep their Latin-1 code point: byte 0xE9 becomes U+00E9, "é".
  for (unsigned char c : b)
    text.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
  return text;
}

// Lines is cleared only after the read has succeeded, so a failed load keeps the lines and
// language that were already there. Choose relies on this, and is_regular_file rejects a folder
// named like a language file.
bool LanguageTable::LoadLines(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  const auto bytes = ReadFileBytes(file, FileKind::Settings);
  if (!bytes) return false;
  Lines.clear();
  for (const std::string& line : SplitLines(*bytes))
    Lines << DecodeLanguageBytes(line);
  return true;
}

void LanguageTable::Start(const fs::path& programFolder) {
  std::error_code ec;
  const fs::path wanted = programFolder / "Language";
  // An existing folder whose name differs only in case is used; when none is found, the exact name
  // is created.
  const auto found = FindPathNoCase(wanted);
  Folder = found ? *found : wanted;
  // The template and choice are written only when no folder was found, so an existing folder's
  // files are never overwritten.
  if (!found || !fs::is_directory(Folder, ec)) {
    fs::create_directories(Folder, ec);
    // The choice says "IND.txt" while the file is "ind.txt"; the case-blind resolve below joins
    // them, so a first start has the template chosen and lists every lookup as untranslated.
    WriteLinesAtomic(Folder / "choice", {"IND.txt"});
    std::vector<std::string> lines;
    for (const std::string& t : TemplateTexts()) lines.push_back(t + "=");
    WriteLinesAtomic(Folder / "ind.txt", lines);
  }
  ChoiceFile = ResolvePathNoCase(Folder / "choice");
  const auto choice = ReadLines(ChoiceFile, FileKind::Settings);
  // A missing or empty choice file leaves UseDefault true.
  if (!choice || choice->empty()) return;
  // The choice names a file of this folder; a folder part in it is not followed.
  ChosenName = fs::path(Trim(choice->front())).filename().string();
  if (ChosenName.empty()) return;
  LanguageFile = ResolvePathNoCase(Folder / ChosenName);
  // This is the only place Start leaves English mode, and only after a successful load.
  if (fs::is_regular_file(LanguageFile, ec) && LoadLines(LanguageFile)) UseDefault = false;
}

// The first line whose English part matches wins even if its translation is empty, so a later line
// differing only in case is never reached.
QString LanguageTable::TranslateText(const QString& text) {
  const QString key = text.trimmed();
  if (UseDefault) return key;
  QString value;
  for (const QString& line : Lines) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    if (line.left(eq).compare(key, Qt::CaseInsensitive) != 0) continue;
    value = line.mid(eq + 1);
    break;
  }
  if (value.isEmpty()) {
    // Every miss is appended, duplicates included, so a text looked up twice in a run is listed
    // twice.
    Untranslated << key + "=";
    return key;
  }
  // Only a translation gets the "..": an English text keeps its own dots.
  if (text.contains("..")) value += "..";
  return value.trimmed();
}

// Iterator errors end the listing quietly. std::sort compares bytes, so upper-case names come
// before lower-case ones.
std::vector<std::string> LanguageTable::LanguageNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (!SameText(it->path().extension().string(), ".txt")) continue;
    names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int LanguageTable::ChosenIndex() const {
  // Stems are compared ignoring case, so a chosen "IND.txt" matches the listed "ind"; an empty
  // ChosenName normally finds nothing and gives -1.
  const std::string chosen = fs::path(ChosenName).stem().string();
  const std::vector<std::string> names = LanguageNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], chosen)) return static_cast<int>(i);
  return -1;
}

bool LanguageTable::Choose(const std::string& fileName) {
  // Only the file-name part is used, as in Start. Nothing changes until LoadLines succeeds.
  const std::string name = fs::path(fileName).filename().string();
  if (name.empty()) return false;
  const fs::path file = ResolvePathNoCase(Folder / name);
  if (!LoadLines(file)) return false;
  LanguageFile = file;
  // Recomputed because UseDefaultLanguage may have cleared it.
  ChoiceFile = ResolvePathNoCase(Folder / "choice");
  ChosenName = name;
  Untranslated.clear();
  WriteLinesAtomic(ChoiceFile, {ChosenName});
  UseDefault = false;
  return true;
}

// Lines, LanguageFile and ChosenName stay, so the translation editor still works on the loaded
// file and the untranslated list still goes beside it.
void LanguageTable::UseDefaultLanguage() {
  UseDefault = true;
  if (!ChoiceFile.empty()) {
    std::error_code ec;
    fs::remove(ChoiceFile, ec);
    ChoiceFile.clear();
  }
}

QString LanguageTable::EnglishPart(int i) const {
  // A line without "=" yields an empty string.
  if (i < 0 || i >= Lines.size()) return {};
  const QString& line = Lines[i];
  const qsizetype eq = line.indexOf('=');
  return eq < 0 ? QString() : line.left(eq);
}

QString LanguageTable::ShownText(int i) const {
  if (i < 0 || i >= Lines.size()) return {};
  const QString& line = Lines[i];
  const qsizetype eq = line.indexOf('=');
  // The cut applies only to what is shown; the stored line keeps its full translation.
  const QString translation = eq < 0 ? QString() : line.mid(eq + 1).left(100);
  return translation.isEmpty() ? EnglishPart(i) : translation;
}

bool LanguageTable::SaveTranslation(int i, const QString& translation) {
  if (i < 0 || i >= Lines.size() || LanguageFile.empty()) return false;
  // The whole file is rewritten from Lines, so later lookups in this run already see the new
  // translation.
  Lines[i] = EnglishPart(i) + "=" + translation;
  return WriteLinesAtomic(LanguageFile, ToUtf8Lines(Lines));
}

fs::path LanguageTable::UntranslatedFile() const {
  if (LanguageFile.empty()) return Folder / ".NF";
  fs::path nf = LanguageFile;
  nf.replace_extension(".NF");
  return nf;
}

bool LanguageTable::WriteUntranslated() const {
  if (Folder.empty()) return false;
  // Written even when the list is empty, which replaces the previous run's list; false when Start
  // never set Folder.
  return WriteLinesAtomic(UntranslatedFile(), ToUtf8Lines(Untranslated));
}

void SetActiveLanguage(LanguageTable* table) { g_active = table; }

LanguageTable* ActiveLanguage() { return g_active; }

QString LangText(const QString& text) {
  if (!g_active) return text;
  return g_active->TranslateText(text);
}

// Round-trips through QString so both overloads share one lookup path.
std::string TranslateText(const std::string& text) {
  return LangText(QString::fromStdString(text)).toStdString();
}

}  // namespace qvr
