#pragma once
// Multi-page sheet sets without a display: the page-template name rules, the page entries
// the page view lists ("N=count"), clearing a set's results before a new extraction, and
// the offer to move a re-read sheet to the page its printed code names.
//
// A set is a folder whose path holds "multiple" (any case) with one template per page,
// named <common>[N].qvr. Page N's results live in the batch folder beside its template,
// <common>[N]/ (unik/ with the per-image files, katalog.txt, Full_katalog.txt,
// header_Full_katalog.txt). Page 0 collects the sheets whose code matched no page.
//
// Every rule looks for "[" in the file name only, never in a folder name, so a set kept
// under a folder such as "exam[2024] multiple" gets its own page paths.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

// The page number of a template file name (a folder part is ignored): the four characters
// after the first "[", cut before the first "]" among them. Empty when the name has no
// "[" or no "]" in those four characters ("exam[12].qvr" gives "12", "exam[1234].qvr" "").
std::string PageNumberOf(std::string_view templateFileName);

// The template path of page n of the set of the current template: the file name up to and
// including its first "[", then n (surrounding "[" and "]" removed: "3" and "[3]" alike),
// then "].qvr", in the current template's folder. Empty when the file name has no "[".
fs::path PageTemplatePath(const fs::path& currentTemplate, std::string_view page);
// The same without the extension: the stem of page n's batch folder.
fs::path PageStem(const fs::path& currentTemplate, std::string_view page);

// The page of a page entry "N=count": the text before the first "=".
std::string PageOfEntry(std::string_view entry);

// The page templates of a set folder: file names (*.qvr, any case) with a "[" followed
// later by a "]", sorted by name ignoring case (the engine's page-template list).
std::vector<std::string> SetPageTemplates(const fs::path& setFolder);

// The number of files in a page's unik folder (found ignoring case); 0 when it is missing.
int UnikFileCount(const fs::path& batchFolder);

// One page of the page view.
struct PageEntry {
  std::string Page;  // the page number as its template's file name writes it
  int Count = 0;     // files in the page's unik folder
  std::string Text() const { return Page + "=" + std::to_string(Count); }
};

// The page entries of the set of the current template, page 0 first, then the pages in
// ascending number. Each entry takes its number from its own template's file name and its
// count from that template's unik folder; a template whose page number is no whole number
// ("notes[a].qvr") is passed over. When no template is page 0, the entry "0=" with the
// count of page 0's unik folder (<stem>[0]/unik) comes first.
std::vector<PageEntry> PageEntries(const fs::path& currentTemplate);
// The entries as the check list shows them ("0=2", "1=3", ...).
std::vector<std::string> PageEntryTexts(const std::vector<PageEntry>& entries);

// Before a full extraction of a set: deletes every file in each page's unik folder (entry
// files included) and each page's Full_katalog.txt and header_Full_katalog.txt, and every
// file in page 0's unik folder; katalog.txt stays. A template outside a set folder, or a
// set without its image folder "multiple" (nothing could be read again), deletes nothing.
// Returns the number of files deleted.
int ClearPageResults(const fs::path& templatePath);

// The image names in the catalogues (katalog.txt) of every page of a set.
std::vector<std::string> SetCatalogueImages(const fs::path& templatePath);

// What the page view offers after a sheet of a set was read again, given the page code
// read from it ("[2]"; "[]" or empty when none was read): the target page box takes the page number, and
// "Move" is on only when the code names a page other than the current template's.
struct MoveOffer {
  std::string Page;
  bool MoveEnabled = false;
};
MoveOffer RecognisedPageOffer(std::string_view pageCode, const fs::path& currentTemplate);

// The split "Join by ID" button: a press left of 0.6 of its width runs the join, a press
// further right only shows the last one.
bool JoinPressRunsJoin(int x, int width);

}  // namespace qvr
