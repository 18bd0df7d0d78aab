#pragma once
// The counter window (formerly TCacah): a small stay-on-top tool window over CounterModel with the
// scan and extract counts per batch, their totals, the step times in its caption and the "S T O P"
// panel of a running extraction.
#include <QElapsedTimer>
#include <QWidget>

#include <functional>

#include "extractor/sheet_list.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace qvr {

class CounterWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CounterWindow(CounterModel& model, QWidget* parent = nullptr);

  // Shows the model as it is now (and the window once a row was started).
  void Refresh();
  // A worker's tile has neither the stop panel nor "Reset": their row gives its room to
  // the page.
  void DropButtons();
  // The stop request of a running extraction.
  std::function<void()> StopRequested;
  // Whether the window widens to show its columns whole (not a worker's tile, whose width
  // its place in the row of counters sets).
  bool GrowsToFit = true;
  // Whether the window must stay where it stands: while the pointer is over it, and for a
  // moment after its stop panel went (a batch's end), so that a click meant for "S T O P"
  // never lands on a control that a move brought under the pointer ("Reset" empties every
  // row). Whoever places the window asks this first and tries again later.
  bool HoldsItsPlace() const;
  // How long the window holds its place after the stop panel went.
  static constexpr int kHoldAfterStopMs = 1500;

  QLabel* ScanCountLabel = nullptr;
  QLabel* ExtractCountLabel = nullptr;
  QTableWidget* BatchGrid = nullptr;
  QTableWidget* TotalGrid = nullptr;
  QPushButton* StopButton = nullptr;
  QPushButton* ResetButton = nullptr;
  // The lower panel, hidden unless a worker shows its current page in it.
  QWidget* WorkerPagePanel = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Widens the window (never narrows it) so every column of both grids shows whole.
  void FitWidth();
  CounterModel& model_;
  // Since the stop panel went (invalid while it shows, or before it ever showed).
  QElapsedTimer stopGone_;
  int started_ = 0;  // the model's rows started when last shown
};

}  // namespace qvr
