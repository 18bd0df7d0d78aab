#include "extractor/parallel_master.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <system_error>

#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "extractor/batch.h"
#include "extractor/parallel.h"

namespace qvr {

ParallelMaster::ParallelMaster(ExtractorOptions& options, QObject* parent) : QObject(parent), options_(options) {
  setObjectName("TTheThread");
  WatchTimer = new QTimer(this);
  WatchTimer->setObjectName("Timer1");
  WatchTimer->setInterval(1000);
  connect(WatchTimer, &QTimer::timeout, this, &ParallelMaster::WatchWorkers);
}

ParallelMaster::~ParallelMaster() {
  // The window waits for its workers before it closes; any still running here are ended
  // with it rather than left writing into a batch nobody catalogues.
  for (QProcess* p : workers_) {
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(2000);
    }
  }
}

void ParallelMaster::ReadProgramAndDelay() {
  Program = QCoreApplication::applicationFilePath();
  ExeFileName = QFileInfo(Program).fileName().toStdString();
  const fs::path preset = ExeFolder() / "jeda";
  std::error_code ec;
  if (fs::is_regular_file(preset, ec)) {
    auto lines = ReadLines(preset, FileKind::Settings);
    if (lines && !lines->empty()) options_.StartDelay = lines->front();
    StartDelayMs = ReadStartDelay(preset, StartDelayMs);
  }
}

int ParallelMaster::EffectiveProcessorCount() const {
  return qvr::EffectiveProcessorCount(AllowedProcessorCount(), options_.SetWorkerCount,
                                      options_.WorkerCountSetting);
}

ParallelMaster::Dispatch ParallelMaster::DispatchParallelJobs(const std::string& templatePath,
                                                      std::string& message) {
  const fs::path tpl = templatePath;
  const fs::path batch = ParallelBatchFolder(tpl);
  message = BatchFolderRefusal(templatePath, batch);
  if (!message.empty()) return Dispatch::NoBatchFolder;
  const std::vector<std::string> names = ParallelImageNames(batch);
  if (names.empty()) {
    message = "No readable image was found in " + batch.string();
    return Dispatch::NoImages;
  }
  const int n = EffectiveProcessorCount();
  const auto lists = SplitJobLists(names, n);
  if (!WriteJobFiles(tpl, batch, lists, message)) return Dispatch::CannotWrite;

  template_ = templatePath;
  count_ = n;
  failed_.clear();
  Failures.clear();
  // The workers of the batch before have deleted their markers but may not have ended yet:
  // their end says nothing of this batch's workers, whose markers have the same names.
  for (QProcess* p : workers_) {
    p->disconnect(this);
    p->deleteLater();
  }
  workers_.clear();
  JobsRunning = true;
  JobTickCount = 0;
  WatchTimer->start();
  for (int i = 0; i < n; ++i) {
    QStringList args;
    for (const std::string& a : WorkerArguments(tpl, JobListFile(batch, i), i, n))
      args << QString::fromStdString(a);
    StartChildExtractor(args, i);
  }
  return Dispatch::Started;
}

bool ParallelMaster::StartChildExtractor(const QStringList& arguments, int index) {
  // Read again before every start: the options may change it while workers start.
  StartDelayMs = StartDelayFromText(options_.StartDelay, StartDelayMs);
  auto* p = new QProcess(this);
  workers_.push_back(p);
  p->setProgram(Program);
  p->setArguments(arguments);
  // The workers' progress and errors go where the master's go.
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  connect(p, &QProcess::errorOccurred, this, [this, index](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) WorkerFailed(index);
  });
  const fs::path marker = JobMarkerFile(template_, index);
  connect(p, &QProcess::finished, this, [this, index, marker] {
    // A worker deletes its marker before it ends; one that ends with its marker still
    // there died on the way and will never delete it.
    std::error_code ec;
    if (fs::exists(marker, ec)) WorkerFailed(index);
  });
  p->start();
  if (p->state() == QProcess::NotRunning) {
    WorkerFailed(index);
    return false;
  }
  if (WorkerStarted) WorkerStarted(index, p);
  QEventLoop wait;
  QTimer delay;
  delay.setSingleShot(true);
  connect(&delay, &QTimer::timeout, &wait, &QEventLoop::quit);
  connect(p, &QProcess::finished, &wait, &QEventLoop::quit);
  connect(p, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
  if (p->state() != QProcess::NotRunning) {
    delay.start(StartDelayMs);
    wait.exec();
  }
  return !failed_.count(index);
}

void ParallelMaster::WorkerFailed(int index) {
  if (!failed_.insert(index).second) return;
  Failures.push_back("Worker " + std::to_string(index) + " failed");
  // Its marker would keep the watch waiting for ever.
  RemoveMarker(template_, index);
}

void ParallelMaster::WatchWorkers() {
  const int n = MarkersLeft(template_, count_);
  JobsRunning = n > 0;
  ++JobTickCount;
  if (StatusText) StatusText(WatchText(n, JobTickCount));
  if (n == 0) {
    WatchTimer->stop();
    if (WatchEnded) WatchEnded(JobTickCount);
    emit JobsEnded();
  }
}

}  // namespace qvr
