// Fuzz target of the computed report fields over damaged records: the input
// bytes are records of the types the fields read (a type from a table, a
// length, then the body), written into a company file inside one update;
// then every registered computed field runs over rows named by a few of
// those records' ids, their negations and a few fixed ids, in both currency modes
// the first byte picks. No field may read past a record (the engine keeps
// each one in a block of its own length, so ASan sees it) or leave a record
// in use. The update is aborted at the end, so every input starts from the
// same file. The business calendar is installed, so the fields' due dates
// step back over the damaged year records (type 10) too, and the To Do
// List's report rows and the step-back itself run over them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/todo_list_entries.h"
#include "fuzz_company.h"
#include "analysis/business_calendar.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_field_table.h"
#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/text_wrap_command_fields.h"

namespace {

// The record types the computed fields read.
constexpr std::int16_t kRecordTypes[] = {2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                          16, 17, 18, 20, 21, 27, 29, 30, 35, 39, 42, 19, 37};
constexpr std::size_t kRecordTypeCount = sizeof kRecordTypes / sizeof kRecordTypes[0];
constexpr std::size_t kRowCount = 10;
// Fields that act on the window in front, not on a record.
constexpr std::int32_t kWindowCommandFields[] = {25983, 25984};

// Writes the records the bytes describe: a table entry and kind, a length
// of up to 1,023 bytes, then the body (short at the end of the input, and
// filled with zeros up to the header). Returns their ids.
std::vector<std::int32_t> WriteRecords(const std::uint8_t* data, std::size_t size) {
  std::vector<std::int32_t> ids;
  std::size_t at = 0;
  while (at + 4 <= size) {
    const std::int16_t type = kRecordTypes[data[at] % kRecordTypeCount];
    const std::int16_t kind = data[at + 1];
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) | static_cast<std::size_t>(data[at + 3] & 3) << 8;
    at += 4;
    std::string body(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
    at += body.size();
    body.resize(std::max<std::size_t>(body.size(), kRecordHeaderSize));
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* record = id == 0 ? nullptr : UseRecord(type, id);
    if (record == nullptr) continue;
    std::memcpy(body.data(), record, kRecordHeaderSize);  // the engine's own header stays
    SetRecordHandle(type, id, body.data(), static_cast<std::int32_t>(body.size()));
    ReleaseRecord(type, id);
    ids.push_back(id);
  }
  return ids;
}

bool IsWindowCommand(std::int32_t field) {
  return std::find(std::begin(kWindowCommandFields), std::end(kWindowCommandFields), field) !=
         std::end(kWindowCommandFields);
}

void RunEveryField(const std::vector<std::int32_t>& rows) {
  for (std::int32_t table = kFirstComputedTable; table <= kLastComputedTable; ++table) {
    for (std::int32_t index = 1; index < kFieldsPerTable; ++index) {
      const auto field = static_cast<std::int32_t>(table * kFieldsPerTable + index);
      const ComputedFieldCallback callback = ComputedFieldCallbackOf(field);
      if (callback == nullptr || IsWindowCommand(field)) continue;
      for (const std::int32_t row : rows) {
        // A block of the value's size alone, so that ASan sees a write past
        // it; freed also when a damaged file refuses the run.
        std::vector<std::uint8_t> out(kReportValueSize);
        callback(row, reinterpret_cast<char*>(out.data()));
        if (CountUsedRecords() != 0) __builtin_trap();
      }
    }
  }
}

// The To Do List's tabs as report rows, and the step back from a day of
// each month of the three years around the current one.
void RunCalendarReaders() {
  const std::int16_t year = GetCurrentFiscalYear();
  for (std::int32_t tab = 0; tab <= 8; ++tab) {
    ResetRecordList(kToDoReportList);
    AppendToDoListEntries(kToDoReportList, tab, DayNumberOf(year, 6, 15), tab == 6);
    FreeRecordList(kToDoReportList);
  }
  for (std::int32_t y = year - 1; y <= year + 1; ++y) {
    for (std::int32_t month = 1; month <= 12; ++month) {
      DayNumber day = DayNumberOf(y, month, 28);
      StepBackToCalendarDay(&day);
    }
  }
  if (CountUsedRecords() != 0) __builtin_trap();
}

// The dictionary is the program's, not the file's: made once for every file.
void RegisterFields() {
  static bool registered = false;
  if (!registered) {
    RegisterDataFields();
    RegisterFormFields();
    InstallBusinessCalendar();
  }
  registered = true;
}

void RunOnRecords(const std::uint8_t* data, std::size_t size) {
  ProgramFailureFlag = 0;
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.currencyMode = data[0] & 1;
  ClearReportRunValues();
  if (!BeginUpdate()) __builtin_trap();
  const std::vector<std::int32_t> ids = WriteRecords(data + 1, size - 1);
  // Rows of the fixed ids and of a few records the input chooses by its
  // second byte; every field over every record would take seconds an input.
  std::vector<std::int32_t> rows = {0, -1, 1, 99999};
  for (std::size_t k = 0; k < ids.size() && rows.size() < kRowCount; ++k) {
    const std::int32_t id = ids[(k + (size > 1 ? data[1] : 0)) % ids.size()];
    rows.push_back(id);
    rows.push_back(-id);
  }
  RunEveryField(rows);
  ClearCompanySettingsCache();
  RunCalendarReaders();
  ReleaseReportTextWrapper();
  MarkUpdateForAbort();
  EndUpdate();
  ProgramFailureFlag = 0;
  if (CountUsedRecords() != 0 || GetUpdateNesting() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 1) fuzzcompany::RunInput(data, size, nullptr, RegisterFields, RunOnRecords);
  return 0;
}
