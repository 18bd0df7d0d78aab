#pragma once
// The master of a parallel batch (formerly TTheThread): it writes the job lists and markers, starts
// one worker process per list (the program itself, "<template> xc <job list> <i> <N>") and watches
// the markers once a second until every worker has deleted its own. A worker that cannot start, or
// that ends while its marker still exists, is reported and no longer waited for.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <string>
#include <vector>

class QProcess;
class QTimer;

namespace qvr {

class ExtractorOptions;

class ParallelMaster : public QObject {
  Q_OBJECT

 public:
  explicit ParallelMaster(ExtractorOptions& options, QObject* parent = nullptr);
  ~ParallelMaster() override;

  // At program start: the program's own path and name, and the start delay preset by the
  // file "jeda" of the program folder (its first line becomes the options' Start Delay).
  void ReadProgramAndDelay();

  enum class Dispatch { Started, NoBatchFolder, NoImages, CannotWrite };
  // Shares out the images of the template's batch folder, writes the job lists and
  // markers, switches the watch on and starts the workers one after the other. message
  // says why when nothing was started.
  Dispatch DispatchParallelJobs(const std::string& templatePath, std::string& message);
  // The number of workers: the processors this process may use, or fewer when the
  // options set a count.
  int EffectiveProcessorCount() const;
  // Starts worker index with these arguments and waits up to StartDelayMs for it (less
  // when it ends sooner). False when it could not be started.
  bool StartChildExtractor(const QStringList& arguments, int index);
  // One tick of the watch.
  void WatchWorkers();

  bool JobsRunning = false;
  int JobTickCount = 0;
  int StartDelayMs = 400;
  std::string ExeFileName;
  // The program the workers run: this program's absolute path (never looked up by name).
  QString Program;
  QTimer* WatchTimer = nullptr;
  // The workers that failed ("Worker i failed"), in the order they failed.
  std::vector<std::string> Failures;

  // What the watch shows: the status text of panel 4 at every tick and, when no marker
  // is left, the tick count.
  std::function<void(const std::string&)> StatusText;
  std::function<void(int ticks)> WatchEnded;
  // Runs when worker index has been started (tests use it to end a worker early).
  std::function<void(int index, QProcess* process)> WorkerStarted;

 signals:
  // Every worker has ended (no marker left).
  void JobsEnded();

 private:
  void WorkerFailed(int index);

  ExtractorOptions& options_;
  std::string template_;
  int count_ = 0;
  std::set<int> failed_;
  std::vector<QProcess*> workers_;
};

}  // namespace qvr
