// The exporter hand-off seen from the other side: a stand-in exporter takes the job the
// program handed over, loads the text file into SQLite through unixODBC and the SQLite ODBC
// driver, and every value reads back whole.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/database/dbf_export.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

struct Odbc {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  ~Odbc() {
    if (dbc) {
      SQLDisconnect(dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  bool Connect(const std::string& connection) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connection.c_str(), SQL_NTS,
                                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    return SQL_SUCCEEDED(r);
  }
  bool Exec(const std::string& sql, const std::vector<std::string>& params = {}) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    std::vector<SQLLEN> lengths(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      lengths[i] = static_cast<SQLLEN>(params[i].size());
      SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                       SQL_VARCHAR, params[i].size() + 1, 0, (SQLPOINTER)params[i].data(),
                       lengths[i], &lengths[i]);
    }
    const SQLRETURN r = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return SQL_SUCCEEDED(r);
  }
  std::vector<std::vector<std::string>> Query(const std::string& sql, int columns) {
    std::vector<std::vector<std::string>> out;
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
      while (SQL_SUCCEEDED(SQLFetch(st))) {
        std::vector<std::string> row;
        for (int c = 1; c <= columns; ++c) {
          char buf[512] = {};
          SQLLEN len = 0;
          SQLGetData(st, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buf, sizeof buf, &len);
          row.emplace_back(len == SQL_NULL_DATA ? "" : buf);
        }
        out.push_back(row);
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
  }
};

std::string QuoteName(const std::string& n) {
  std::string q = "\"";
  for (char c : n) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

TEST(HandOff, StandInExporterLoadsTheTextIntoSqliteThroughOdbc) {
  if (!fs::exists(kDriver)) GTEST_SKIP() << "SQLite ODBC driver not installed";
  TempDir dir;
  const fs::path temp = dir.path() / "tmp";
  fs::create_directories(temp);
  const TextGrid header = {{}, {"ID", "Name", "1st score"}};
  const TextGrid data = {{"A01", "Doe, John", "12.50"},
                         {"B02", "Dédé \"the\" Ünal", ""},
                         {"C03", "O'Neil", "7"}};
  const HandOffFiles f = WriteHandOffFiles(header, data, "final", dir.path() / "exam.qvr", temp);
  ASSERT_TRUE(f.Ok) << f.Message;

  // The stand-in exporter: the job names the text file, which it loads row by row.
  const auto job = ReadLines(f.JobFile);
  ASSERT_TRUE(job && job->size() == 1);
  const auto text = ReadLines((*job)[0]);
  ASSERT_TRUE(text && text->size() == 4);
  const fs::path ini = dir.path() / "odbc";
  fs::create_directories(ini);
  ASSERT_TRUE(WriteFileAtomic(ini / "odbcinst.ini",
                              std::string("[QvrSQLite3]\nDriver=") + kDriver + "\n"));
  ASSERT_TRUE(WriteFileAtomic(ini / "odbc.ini", ""));
  ::setenv("ODBCSYSINI", ini.c_str(), 1);
  ::setenv("ODBCINI", (ini / "odbc.ini").c_str(), 1);
  Odbc db;
  ASSERT_TRUE(db.Connect("DRIVER=QvrSQLite3;Database=" + (dir.path() / "out.db").string()));
  const auto names = SplitCommaText((*text)[0]);
  ASSERT_EQ(names, (std::vector<std::string>{"id", "name", "_1st_score"}));
  std::string create = "CREATE TABLE final (", insert = "INSERT INTO final VALUES (";
  for (size_t i = 0; i < names.size(); ++i) {
    create += (i ? ", " : "") + QuoteName(names[i]) + " TEXT";
    insert += i ? ", ?" : "?";
  }
  ASSERT_TRUE(db.Exec(create + ")"));
  for (size_t r = 1; r < text->size(); ++r) {
    auto values = SplitCommaText((*text)[r]);
    values.resize(names.size());
    ASSERT_TRUE(db.Exec(insert + ")", values)) << (*text)[r];
  }
  const auto back = db.Query("SELECT id, name, _1st_score FROM final ORDER BY id", 3);
  EXPECT_EQ(back, data);
}

}  // namespace
}  // namespace qvr
