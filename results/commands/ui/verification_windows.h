#pragma once
// The verification grid windows: "KCode Verification" (KcodeVerificationWindow,
// formerly Tsukur) and "Full Catalog Verification" (FullCatalogueVerificationWindow,
// formerly Tsoleh). Each holds a batch's full catalogue in its grid under one wide button;
// a press on the header row sorts by that column as text, and leaving the window remembers the
// sort, which the next fill applies again. The window opens wide enough for every column of
// the catalogue, within the screen and on it.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/commands/rawdatatools.h"
#include "results/data/gridsort.h"
#include "results/data/stringgrid.h"

class QPushButton;
class QTableWidget;

namespace qvr {

class CatalogueGridWindow : public QWidget {
  Q_OBJECT

 public:
  CatalogueGridWindow(const char* objectName, const char* caption, const char* button, GridSorter& sorter,
                      QWidget* parent = nullptr);

  // The catalogue into the grid, its columns fitted, the window shown, one fixed row when
  // there is a sheet, and the remembered sort applied again.
  void ShowCatalogue(const StringGrid& grid);
  // A press on the header row: sorted by that column as text.
  void HeaderPress(int col);
  // The grid as now shown (sorted).
  const StringGrid& Grid() const { return grid_; }
  void Refresh();

  QPushButton* VerifyButton = nullptr;
  QTableWidget* CatalogueGrid = nullptr;
  // Messages for the user.
  std::function<void(const std::string&)> ShowMessage;

 protected:
  static constexpr int kOpeningHeight = 420;
  void changeEvent(QEvent* event) override;
  void Tell(const std::string& text) const;
  StringGrid grid_;
  GridSorter& sorter_;
};

// "KCode Verification": "Verify Kcode" lists the sheets whose code is not an answer code.
class KcodeVerificationWindow : public CatalogueGridWindow {
  Q_OBJECT

 public:
  KcodeVerificationWindow(GridSorter& sorter, QWidget* parent = nullptr);
  void VerifyKcodes();
  // The batch's answer codes (comma text), and where the listed review keys go.
  std::function<std::string()> AnswerCodes;
  std::function<void(const std::vector<std::string>& keys)> ShowKcodeList;
};

// "Full Catalog Verification": "Verify Catalog" lists the selection's values with their
// sheets, as the raw page's Verify does.
class FullCatalogueVerificationWindow : public CatalogueGridWindow {
  Q_OBJECT

 public:
  FullCatalogueVerificationWindow(GridSorter& sorter, QWidget* parent = nullptr);
  void VerifySelection();
  // The rectangle of the selection (column, top and bottom rows); the grid's by default.
  std::function<void(int& col, int& top, int& bottom)> Selection;
  std::function<void(const VerifyList& list, const std::string& column)> ShowVerifyList;
  std::optional<VerifyList> LastVerifyList;
};

}  // namespace qvr
