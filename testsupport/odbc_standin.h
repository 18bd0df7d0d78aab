#pragma once
// The outside exporter as tests stand it in: it takes a job the program handed over (a job
// file naming a comma-text file: the column names, then one row per line), loads the text
// into a SQLite table through unixODBC and the SQLite ODBC driver, and reads it back. Test
// programs that use it link unixODBC.
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/commatext.h"
#include "engine/core/files.h"

namespace qvr::testing {

inline const char* kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class SqliteOdbc {
 public:
  ~SqliteOdbc() {
    if (dbc_) {
      SQLDisconnect(dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  // Registers the driver in a private ODBC set-up folder and opens the database file.
  bool Open(const std::filesystem::path& setupFolder, const std::filesystem::path& database) {
    std::filesystem::create_directories(setupFolder);
    if (!WriteFileAtomic(setupFolder / "odbcinst.ini",
                         std::string("[QvrSQLite3]\nDriver=") + kSqliteOdbcDriver + "\n") ||
        !WriteFileAtomic(setupFolder / "odbc.ini", ""))
      return false;
    ::setenv("ODBCSYSINI", setupFolder.c_str(), 1);
    ::setenv("ODBCINI", (setupFolder / "odbc.ini").c_str(), 1);
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    const std::string connection = "DRIVER=QvrSQLite3;Database=" + database.string();
    const SQLRETURN r = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connection.c_str(), SQL_NTS,
                                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    return SQL_SUCCEEDED(r);
  }
  bool Exec(const std::string& sql, const std::vector<std::string>& params = {}) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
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
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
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

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

inline std::string QuoteSqlName(const std::string& n) {
  std::string q = "\"";
  for (char c : n) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Loads the text file a job file names into table (every column as text). Returns the
// column names; empty when the job or its text cannot be read or loaded.
inline std::vector<std::string> LoadHandOffJob(SqliteOdbc& db, const std::filesystem::path& jobFile,
                                               const std::string& table) {
  const auto job = ReadLines(jobFile);
  if (!job || job->size() != 1) return {};
  const auto text = ReadLines((*job)[0]);
  if (!text || text->empty()) return {};
  const std::vector<std::string> names = SplitCommaText((*text)[0]);
  std::string create = "CREATE TABLE " + QuoteSqlName(table) + " (";
  std::string insert = "INSERT INTO " + QuoteSqlName(table) + " VALUES (";
  for (size_t i = 0; i < names.size(); ++i) {
    create += (i ? ", " : "") + QuoteSqlName(names[i]) + " TEXT";
    insert += i ? ", ?" : "?";
  }
  if (!db.Exec(create + ")")) return {};
  for (size_t r = 1; r < text->size(); ++r) {
    std::vector<std::string> values = SplitCommaText((*text)[r]);
    values.resize(names.size());
    if (!db.Exec(insert + ")", values)) return {};
  }
  return names;
}

}  // namespace qvr::testing
