#pragma once
// "AutoGroup", formerly TAutoGroup: the header names of every page of a multi-page set, kept on
// top. A thin view over PageHeaderOverview.
#include <QWidget>

#include "results/analysis/pageoverview.h"

class QTableWidget;
class QAction;

namespace qvr {

class PageOverviewWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PageOverviewWindow(QWidget* parent = nullptr);
  // Shows the window for the template; the grid is rebuilt only when the template changed.
  void ShowForTemplate(const std::string& templatePath);

  PageHeaderOverview State;
  QTableWidget* HeaderGrid = nullptr;
  QAction* MakeItem = nullptr;  // hidden menu entry

 private:
  void Show();
};

}  // namespace qvr
