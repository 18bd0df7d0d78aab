#pragma once
// Sibling-page catalogues of a multi-page set: every page has its own template
// "<name>[n].qvr" in one folder and its own batch folder and catalogue. The catalogues of
// the other pages are appended to the open page's raw grid, each line to the sheet row
// scanned last before it (image names and time stamps grow with the time of scanning).
#include <string>
#include <vector>

#include "results/data/gridsort.h"
#include "results/data/stringgrid.h"

namespace qvr {

class SiblingCatalogues {
 public:
  struct Item {
    std::string file;  // the sibling template's file name
    bool checked = true;
  };

  // Checks the project and (re)builds the list: the other pages' templates in page order,
  // all ticked; kept as the user left it while the project is the same. False, with the
  // message, when the project is not a multi-page one.
  bool ShowForProject(const std::string& currentTemplatePath, std::string& message);
  // The invert box: every tick inverted.
  void InvertTicks();
  // "OK": the ticked siblings' catalogue columns appended to the raw grid ("R_name" for a
  // grid of R columns). False, with the message, when a step could not be done; columns
  // added before stay. A line whose key sorts before the first sheet row is left out and
  // reported, never written over the new columns' names.
  bool AppendCheckedSiblings(StringGrid& raw, const std::string& currentTemplatePath, GridSorter& sorter,
                             std::string& message);

  std::vector<Item> Pages;
  std::string LastSiblingProject;
};

}  // namespace qvr
