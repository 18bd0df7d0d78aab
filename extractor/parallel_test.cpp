// The share-out of a parallel batch, its files, the workers' arguments and the watch.
#include "extractor/parallel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "extractor/parallel_master.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

std::vector<std::string> Names(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("image" + std::to_string(i) + ".gif");
  return v;
}

TEST(ParallelSplit, ShareIsCountDivNAndTheLastListTakesTheRest) {
  struct Case {
    int images, workers;
    std::vector<size_t> sizes;
  } cases[] = {
      {10, 4, {2, 2, 2, 4}},
      {3, 4, {0, 0, 0, 3}},
      {0, 4, {0, 0, 0, 0}},
      {7, 1, {7}},
      {8, 2, {4, 4}},
      {5, 0, {5}},  // no workers counts as one
  };
  for (const Case& c : cases) {
    const auto names = Names(c.images);
    const auto lists = SplitJobLists(names, c.workers);
    std::vector<size_t> sizes;
    std::vector<std::string> joined;
    for (const auto& l : lists) {
      sizes.push_back(l.size());
      joined.insert(joined.end(), l.begin(), l.end());
    }
    EXPECT_EQ(sizes, c.sizes) << c.images << " images, " << c.workers << " workers";
    // Every image exactly once, in the order given.
    EXPECT_EQ(joined, names) << c.images << " images, " << c.workers << " workers";
  }
}

TEST(ParallelSplit, WorkerCountFollowsTheProcessorsAndTheSetOption) {
  struct Case {
    int processors;
    bool set;
    int chosen;
    int expected;
  } cases[] = {
      {4, false, 8, 4}, {4, true, 8, 4}, {4, true, 2, 2}, {1, false, 2, 1},
      {8, true, 16, 8}, {4, true, 0, 4}, {0, false, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectiveProcessorCount(c.processors, c.set, c.chosen), c.expected)
        << c.processors << " " << c.set << " " << c.chosen;
  }
  EXPECT_GE(AllowedProcessorCount(), 1);
  // The options' own rule gives the same count.
  ExtractorOptions s;
  s.SetWorkerCount = true;
  s.WorkerCountSetting = 2;
  EXPECT_EQ(s.WorkerCount(4), EffectiveProcessorCount(4, true, 2));
}

TEST(ParallelFiles, WorkerArgumentsJobListsAndMarkers) {
  TempDir dir;
  const fs::path tpl = dir.path() / "Exam.qvr";
  const fs::path batch = dir.path() / "Exam";
  EXPECT_EQ(JobListFile(batch, 1), batch / "job_1.txt");
  EXPECT_EQ(JobMarkerFile(tpl, 3), dir.path() / "3");
  EXPECT_EQ(WorkerArguments(tpl, JobListFile(batch, 1), 1, 4),
            (std::vector<std::string>{tpl.string(), "xc", (batch / "job_1.txt").string(), "1",
                                      "4"}));

  fs::create_directories(batch);
  std::string message;
  ASSERT_TRUE(WriteJobFiles(tpl, batch, SplitJobLists(Names(3), 2), message)) << message;
  // One name per line, CRLF; the marker holds the same.
  EXPECT_EQ(*ReadFileBytes(batch / "job_0.txt"), "image0.gif\r\n");
  EXPECT_EQ(*ReadFileBytes(batch / "job_1.txt"), "image1.gif\r\nimage2.gif\r\n");
  EXPECT_EQ(*ReadFileBytes(dir.path() / "1"), "image1.gif\r\nimage2.gif\r\n");
  EXPECT_EQ(MarkersLeft(tpl, 2), 2);
  RemoveMarker(tpl, 0);
  EXPECT_EQ(MarkersLeft(tpl, 2), 1);
  // Only a plain file is removed as a marker.
  fs::remove(dir.path() / "1");
  fs::create_directories(dir.path() / "1");
  RemoveMarker(tpl, 1);
  EXPECT_TRUE(fs::is_directory(dir.path() / "1"));

  // A marker that cannot be written leaves none of the files behind.
  fs::remove_all(dir.path() / "1");
  fs::create_directories(dir.path() / "1" / "in the way");
  EXPECT_FALSE(WriteJobFiles(tpl, batch, SplitJobLists(Names(3), 2), message));
  EXPECT_NE(message.find("Cannot write"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "0"));
}

TEST(ParallelFiles, TheImagesAreThoseASingleProcessWalkReads) {
  TempDir dir;
  const fs::path batch = dir.path() / "exam";
  fs::create_directories(batch / "sourceedit");
  WriteFileAtomic(batch / "sourceedit" / "a.jpg", "x");
  EXPECT_TRUE(ParallelImageNames(batch).empty());
  // JPEG and PNG batches are shared out as well, extensions in any case, in name order.
  WriteFileAtomic(batch / "b.PNG", "x");
  WriteFileAtomic(batch / "s2.JPG", "x");
  WriteFileAtomic(batch / "s1.jpg", "x");
  EXPECT_EQ(ParallelImageNames(batch), (std::vector<std::string>{"s1.jpg", "s2.JPG"}));
  // GIF pages come first.
  WriteFileAtomic(batch / "z.gif", "x");
  EXPECT_EQ(ParallelImageNames(batch), std::vector<std::string>{"z.gif"});
  fs::create_directories(batch / "unik");
  WriteFileAtomic(batch / "unik" / "z.kat", "x");
  WriteFileAtomic(batch / "unik" / "y.KAT", "x");
  EXPECT_EQ(CountKatFiles(batch), 2);
}

TEST(ParallelFiles, StartDelayAndProcessorPick) {
  TempDir dir;
  EXPECT_EQ(ReadStartDelay(dir.path() / "jeda", 400), 400);
  WriteLinesAtomic(dir.path() / "jeda", {"700", "900"});
  EXPECT_EQ(ReadStartDelay(dir.path() / "jeda", 400), 700);
  WriteLinesAtomic(dir.path() / "jeda", {"soon"});
  EXPECT_EQ(ReadStartDelay(dir.path() / "jeda", 400), 400);
  EXPECT_EQ(StartDelayFromText(" 300 ", 400), 300);
  EXPECT_EQ(StartDelayFromText("-5", 400), 0);
  // Worker i takes the i-th processor it may use, counted round past the end.
  EXPECT_EQ(PickProcessor({2, 3, 6}, 0), 2);
  EXPECT_EQ(PickProcessor({2, 3, 6}, 2), 6);
  EXPECT_EQ(PickProcessor({2, 3, 6}, 4), 3);
  EXPECT_EQ(PickProcessor({}, 0), -1);
}

TEST(ParallelWatch, TextTurnsWithTheTicks) {
  EXPECT_EQ(WatchText(2, 7), "2 \\ 7");
  EXPECT_EQ(WatchText(2, 8), "2 / 8");
  EXPECT_EQ(WatchText(0, 1), "0 \\ 1");
}

// One application for the whole test program, a GUI one as the window tests need.
void App() {
  static int argc = 1;
  static char name[] = "parallel_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

TEST(ParallelWatch, CountsMarkersUntilNoneIsLeft) {
  App();
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::create_directories(dir.path() / "exam");
  WriteFileAtomic(dir.path() / "exam" / "a.gif", "x");
  WriteFileAtomic(dir.path() / "exam" / "b.gif", "x");
  ExtractorOptions options;
  options.SetWorkerCount = true;
  options.WorkerCountSetting = 2;
  options.StartDelay = "1000";  // the wait after a start ends early when the start fails
  ParallelMaster watch(options);
  watch.ReadProgramAndDelay();
  // Workers that cannot start are reported, and their markers no longer hold the watch.
  watch.Program = QString::fromStdString((dir.path() / "no-such-program").string());
  std::vector<std::string> texts;
  int endedAt = -1;
  watch.StatusText = [&](const std::string& t) { texts.push_back(t); };
  watch.WatchEnded = [&](int ticks) { endedAt = ticks; };
  std::string message;
  ASSERT_EQ(watch.DispatchParallelJobs(tpl.string(), message), ParallelMaster::Dispatch::Started);
  const int n = watch.EffectiveProcessorCount();
  std::vector<std::string> failures;
  for (int i = 0; i < n; ++i) failures.push_back("Worker " + std::to_string(i) + " failed");
  EXPECT_EQ(watch.Failures, failures);
  EXPECT_EQ(MarkersLeft(tpl, n), 0);
  EXPECT_TRUE(watch.JobsRunning);
  watch.WatchWorkers();
  EXPECT_FALSE(watch.JobsRunning);
  EXPECT_FALSE(watch.WatchTimer->isActive());
  EXPECT_EQ(texts, std::vector<std::string>{"0 \\ 1"});
  EXPECT_EQ(endedAt, 1);

  // A marker deleted by hand ends the wait at the next tick, as one a worker deletes.
  WriteLinesAtomic(dir.path() / "0", {"a.gif"});
  WriteLinesAtomic(dir.path() / "1", {"b.gif"});
  watch.JobTickCount = 6;
  watch.WatchWorkers();
  EXPECT_TRUE(watch.JobsRunning);
  EXPECT_EQ(texts.back(), (n >= 2 ? "2" : "1") + std::string(" \\ 7"));
  fs::remove(dir.path() / "0");
  fs::remove(dir.path() / "1");
  watch.WatchWorkers();
  EXPECT_FALSE(watch.JobsRunning);
  EXPECT_EQ(texts.back(), "0 / 8");
  EXPECT_EQ(endedAt, 8);

  // Nothing to share out: nothing is started and the batch walk's reasons are given.
  fs::remove(dir.path() / "exam" / "a.gif");
  fs::remove(dir.path() / "exam" / "b.gif");
  EXPECT_EQ(watch.DispatchParallelJobs(tpl.string(), message), ParallelMaster::Dispatch::NoImages);
  EXPECT_EQ(message, "No readable image was found in " + (dir.path() / "exam").string());
  fs::remove_all(dir.path() / "exam");
  EXPECT_EQ(watch.DispatchParallelJobs(tpl.string(), message),
            ParallelMaster::Dispatch::NoBatchFolder);
  EXPECT_NE(message.find("Not Found."), std::string::npos);
}

}  // namespace
}  // namespace qvr
