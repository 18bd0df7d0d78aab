#pragma once
// The page-folder header overview of a multi-page set: every page of the set has its own
// template "<name>[n].qvr" in one folder and its own batch folder "<name>[n]"; the overview
// lists, per page in page-number order, the column names of that page's catalogue.
#include <filesystem>
#include <string>
#include <vector>

#include "results/data/gridsort.h"
#include "results/data/stringgrid.h"

namespace qvr {

// The set's name before "[" and the page number of a template's name without ".qvr", or of a
// page's batch folder ("exam[2]" gives "exam" and 2); false without a whole number in "[n]".
bool SplitPageName(const std::string& stem, std::string& prefix, int& number);

// A page template of a set: its page number and its file name.
struct SetPage {
  int number = 0;
  std::string file;
};
// The page templates of the set the template belongs to, ascending by page number: the ".qvr"
// files of its folder whose name before "[" is the template's own, with a whole number between
// "[" and "]". Files without a whole number there, and other sets, are left out; of two files
// of one page number the first by name is taken. Whatever pages are missing, each file keeps
// the number its name gives. Empty when the template's own name has no page number.
std::vector<SetPage> PageTemplatesOfSet(const std::filesystem::path& templatePath);
// The page numbers of the same set, ascending as numbers.
std::vector<int> PageNumbersOfSet(const std::filesystem::path& templatePath);

class PageHeaderOverview {
 public:
  // Rebuilds the grid for the template (given with or without ".qvr"); nothing is redone
  // while the template stays the same. True when the grid was rebuilt.
  bool ShowForTemplate(const std::string& templatePath);
  // Row 0 empty; then one row per page: the page's name and four blanks, then its header
  // names (empty when the page's batch folder has no header file).
  StringGrid Headers;
  std::string LastTemplate;
  // Fits the columns (the window sets its font's measure).
  GridSorter Sorter;
};

}  // namespace qvr
