#pragma once
// The operator's window as qvrX builds it: the results side hosted by the main window (the
// Data window docked in it, the report window's table exports through the registration
// table), so a test that walks the window meets the same wiring as the program.
namespace qvr {

class ResultsSide;
class MainWindow;

void ConnectResultsSide(MainWindow& window, ResultsSide& results);

}  // namespace qvr
