#pragma once
// Sibling-page catalogues of a multi-page set: every page has its own template
// "<name>[n].qvr" in one folder and its own batch folder and catalogue. The catalogues of
// the other pages are appended to the open page's raw grid, matched by the time of scanning
// (image names and time stamps grow with it): a candidate's pages are scanned in page order,
// so a line of a page before the open one goes to the first sheet row scanned after it, and a
// line of a page after the open one to the last sheet row scanned before it.
#include <string>
#include <vector>

#include "results/data/gridsort.h"
#include "results/data/stringgrid.h"

namespace qvr {

class SiblingCatalogues {
 public:
  struct Item {
    std::string file;  // the sibling template's file name
    int page = 0;      // its page number
    bool checked = true;
  };

  // Checks the project and (re)builds the list: the other page templates of the open one's
  // set in page order (page 0 left out), all ticked; kept as the user left it while the
  // project is the same. False, with the message, when the project is not a multi-page one.
  bool ShowForProject(const std::string& currentTemplatePath, std::string& message);
  // The invert box: every tick inverted.
  void InvertTicks();
  // "OK": the ticked siblings' catalogue columns appended to the raw grid ("R_name" for a
  // grid of R columns). False, with the message, when a step could not be done; columns
  // added before stay. A row takes at most one line of each page, the one scanned nearest
  // to it on that page's side; a line that finds no row (its candidate's sheet of the open
  // page is missing, or it lies outside the scanned rows) is left out and named in the
  // message, never written into a neighbour's row or over the new columns' names.
  bool AppendCheckedSiblings(StringGrid& raw, const std::string& currentTemplatePath, GridSorter& sorter,
                             std::string& message);

  std::vector<Item> Pages;
  std::string LastSiblingProject;
};

}  // namespace qvr
