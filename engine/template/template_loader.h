#pragma once
// Reading a sheet template (.qvr) into the template model, and the answer-code check of a
// batch (AnswerCodeCheck, formerly KcodeState).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/inifile.h"
#include "engine/template/template_model.h"

namespace qvr {

// The file a template path stands for after the redirect rule: a template whose first
// line contains ':' or does not contain "[global]" (any case) is a one-line pointer to
// the real template, named by that line (trimmed). Returns nullopt with a message when
// the file cannot be read, a redirect names no existing file, or the file is neither (no
// text, or a first line that names nothing): that one is said to be no template, by name.
std::optional<std::filesystem::path> ResolveTemplatePath(const std::filesystem::path& path,
                                                         std::string* error = nullptr);

// The template as an INI file (sections and keys ignore case), after the redirect rule.
// Returns nullopt with a message ("template not found: ...", "Error OpenIni ...") when
// it cannot be read. resolved, when given, receives the file actually read.
std::optional<IniFile> OpenTemplate(const std::filesystem::path& path,
                                    std::string* error = nullptr,
                                    std::filesystem::path* resolved = nullptr);

struct LoadTemplateResult {
  bool ok = false;
  std::string message;  // why the template was refused; empty on success
};

struct LoadTemplateOptions {
  // A parallel worker writes no header file (its master does).
  bool parallelWorker = false;
};

// Builds the model from a template file. The batch folder (the template path without its
// extension) is created and header_Full_katalog.txt is written into it. The model is
// built aside and replaces `model` only on success; a template that cannot be used
// (unreadable, fewer than 2 Element items, cell_width 10 or less, an unreadable number in
// a key that must be numeric, more than kMaxElements elements) leaves `model` empty and
// writes no header file.
LoadTemplateResult LoadTemplate(const std::filesystem::path& path, TemplateModel& model,
                                const LoadTemplateOptions& options = {});

// Why LoadTemplate would refuse a template, or empty when it can be used. Only reads the
// template: no model changes and no file is written, so a command can refuse a template
// before it changes anything.
std::string TemplateRefusal(const std::filesystem::path& path);

// The element names of an Element value in element order: the ID name (upper-cased;
// "ID" when none), "IDNAME", then every other name sorted without regard to case (a name
// equal to an earlier one but for case is dropped). The last comma-text item (the empty
// one after the final comma) is not a name.
struct ElementOrder {
  std::vector<std::string> names;
  std::string idName;
  bool idIsBarcode = false;
  bool hasSecondaryId = false;  // the list held an IDNAME
};
ElementOrder OrderElementNames(const std::vector<std::string>& items);

// The keyword code of an upper-cased section name (94, 95, 99..103, 140), or -1.
int KeywordCode(std::string_view upperName);
// The kind letter of an element by its code (type or keyword code) and upper-cased name.
char FieldTypeLetter(int code, std::string_view upperName);

// The 0-based index of the first entry whose upper-cased text contains "KCODE"; -1 if none.
int KcodeColumn(const std::vector<std::string>& list);

// The [answer] codes of the Answer.txt in the batch folder of a template path (default
// "1"); nullopt when there is no such file or it cannot be read.
std::optional<std::string> AnswerFileCodes(const std::filesystem::path& templatePath);

// What CheckAnswerCodes finds in a batch folder.
struct AnswerCodeCheck {
  bool KcodeButtonEnabled = false;  // header_Full_katalog.txt has a KCODE column
  std::string AnswerCodes;          // [answer] codes of Answer.txt (default "1")
};
// Reads header_Full_katalog.txt and Answer.txt of the batch folder of a template path.
// AnswerCodeList keeps `previousCodes` when Answer.txt is missing or unreadable.
AnswerCodeCheck CheckAnswerCodes(const std::filesystem::path& templatePath,
                         const std::string& previousCodes);

// True when the lines of a template file, joined as comma text, hold "asnum=true",
// "asnum=1" or "asnum=-1" (a numeric page label); false when it cannot be read.
bool HasNumericPageLabel(const std::filesystem::path& path);

}  // namespace qvr
