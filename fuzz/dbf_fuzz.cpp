// dBASE tables (a registration table) and the table settings file ("*dbf.ini") of the
// options' Database page; the first byte chooses which file holds the input.
#include "engine/database/dbf_table.h"
#include "extractor/database/database_page.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  const bool settings = data[0] % 2 == 1;
  ++data;
  --size;
  if (!settings) {
    const auto table = qvr::fuzz::WriteInput(dir, "reg.dbf", data, size);
    std::string error;
    if (auto t = qvr::DbfTable::Open(table, error)) {
      t->FieldIndex("ID");
      qvr::AppendDbfRecords(table, {{"A01", "Ana"}}, error);
      qvr::DbfTable::Open(table, error);
    }
    return 0;
  }
  const auto file = qvr::fuzz::WriteInput(dir, "regdbf.ini", data, size);
  qvr::RegistrationFields fields;
  qvr::RegistrationTableState db{fields};
  qvr::RegistrationCheckState exam{db, fields};
  qvr::DatabasePageState page{fields, db, exam};
  page.hooks.Message = [](const std::string&) {};
  exam.hooks.Message = [](const std::string&) {};
  page.OpenTableSettings(file);
  return 0;
}
