// The exporter hand-off seen from the other side: a stand-in exporter takes the job the
// program handed over, loads the text file into SQLite through unixODBC and the SQLite ODBC
// driver, and every value reads back whole.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/database/dbf_export.h"
#include "testsupport/odbc_standin.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

TEST(HandOff, StandInExporterLoadsTheTextIntoSqliteThroughOdbc) {
  if (!fs::exists(testing::kSqliteOdbcDriver)) GTEST_SKIP() << "SQLite ODBC driver not installed";
  TempDir dir;
  const fs::path temp = dir.path() / "tmp";
  fs::create_directories(temp);
  const TextGrid header = {{}, {"ID", "Name", "1st score"}};
  const TextGrid data = {{"A01", "Doe, John", "12.50"},
                         {"B02", "Dédé \"the\" Ünal", ""},
                         {"C03", "O'Neil", "7"}};
  const HandOffFiles f = WriteHandOffFiles(header, data, "final", dir.path() / "exam.qvr", temp);
  ASSERT_TRUE(f.Ok) << f.Message;

  // The job names one text file: the column names, then one line a row.
  const auto job = ReadLines(f.JobFile);
  ASSERT_TRUE(job && job->size() == 1);
  const auto text = ReadLines((*job)[0]);
  ASSERT_TRUE(text && text->size() == 4);
  testing::SqliteOdbc db;
  ASSERT_TRUE(db.Open(dir.path() / "odbc", dir.path() / "out.db"));
  const auto names = testing::LoadHandOffJob(db, f.JobFile, "final");
  ASSERT_EQ(names, (std::vector<std::string>{"id", "name", "_1st_score"}));
  const auto back = db.Query("SELECT id, name, _1st_score FROM final ORDER BY id", 3);
  EXPECT_EQ(back, data);
}

}  // namespace
}  // namespace qvr
