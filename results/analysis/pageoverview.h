#pragma once
// The page-folder header overview of a multi-page set: every page of the set has its own
// template "<name>[n].qvr" in one folder and its own batch folder "<name>[n]"; the overview
// lists, per page in page-number order (the pages SetPagesOf finds), the column names of that
// page's catalogue.
#include <filesystem>
#include <string>
#include <vector>

#include "results/data/gridsort.h"
#include "results/data/stringgrid.h"

namespace qvr {

class PageHeaderOverview {
 public:
  // Rebuilds the grid for the template (given with or without ".qvr"); nothing is redone
  // while the template stays the same. True when the grid was rebuilt.
  bool ShowForTemplate(const std::string& templatePath);
  // Row 0 empty; then one row per page: the name of the page's template without ".qvr" and
  // four blanks, then its header names (empty when the page's batch folder has no header file).
  StringGrid Headers;
  std::string LastTemplate;
  // Fits the columns (the window sets its font's measure).
  GridSorter Sorter;
};

}  // namespace qvr
