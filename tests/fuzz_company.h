// The company file a fuzz target runs its inputs against: a fresh file of
// fiscal year 2025 in a temporary folder, signed on as one user, with the
// program's resources. An internal error, which would end the program
// before its update commits, ends the input's run instead (RunRefused is
// thrown); the target then starts afresh on a new file.
#pragma once

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/fatal.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "fuzz_scratch.h"
#include "windows/event_queues.h"

namespace fuzzcompany {

struct RunRefused {};

// The folder of the company file in use; each fresh file gets one of its
// own in the scratch folder.
inline std::string& CompanyFolder() {
  static std::string folder;
  return folder;
}

inline const std::string& NextFolder() {
  static int made = 0;
  CompanyFolder() = fuzzscratch::File("company-" + std::to_string(++made));
  std::filesystem::create_directory(CompanyFolder());
  return CompanyFolder();
}

inline std::int16_t AnswerEveryAlert(std::int16_t) { return 1; }
inline void RefuseRun() { throw RunRefused{}; }

// Makes and opens the company file; extraSetUp (may be null) runs before
// the company record is written.
inline bool OpenFreshCompany(void (*extraSetUp)()) {
  const std::string& folder = NextFolder();
  SetAlertResponder(AnswerEveryAlert);
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath((folder + "/company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return false;
  SetVersionBlockField(0);
  CloseCompanyFile();
  if (OpenCompanyFile() != kOpenDone) return false;
  if (RegisterMultiUserSession(1) != 0) return false;
  SetResourceFolder(TestBinFolder().c_str());
  OpenApplicationResourceFiles();
  RegisterTaxCodeReaders();
  if (extraSetUp != nullptr) extraSetUp();
  if (!BeginUpdate()) return false;
  CreateCompanyRecord(12, 2025);
  CompanyFile.userId = CreateUserSettingsRecord("Ada");
  EndUpdate();
  ReloadCompanySettings();
  ClearAppEventQueues();
  SetFatalShutdownHook(RefuseRun);
  return true;
}

// After a refusal, as the program does on its way out: the engine closed,
// then a company file made afresh.
inline void StartAfresh(void (*extraSetUp)()) {
  ExitDataEngine();
  ResetUpdateState();
  CloseResourceFiles();
  FatalErrorFlag = false;
  if (!OpenFreshCompany(extraSetUp)) __builtin_trap();
}

// Runs one input on the company file, made at the first input and given its
// records by fill (may be null); a refused run leaves the file behind and
// the next input starts on a new one, filled again.
inline void RunInput(const std::uint8_t* data, std::size_t size, void (*extraSetUp)(), void (*fill)(),
                     void (*run)(const std::uint8_t*, std::size_t)) {
  static const bool opened = OpenFreshCompany(extraSetUp) && (fill == nullptr || (fill(), true));
  if (!opened) __builtin_trap();
  try {
    run(data, size);
  } catch (const RunRefused&) {
    StartAfresh(extraSetUp);
    if (fill != nullptr) fill();
  }
}

// The top header account of each classification but 6, as the chart's
// first records; inside an update.
inline void MakeTopHeaders() {
  for (std::int16_t c = 0; c < 9; ++c) {
    if (c == 6) continue;
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, c);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kHeader, 1);
    ReleaseRecord(kRecordTypeAccount, id);
  }
}

// A detail account of the classification and number; 0 if refused.
inline std::int32_t MakeDetailAccount(std::int16_t classification, std::int32_t number) {
  NewAccount fields;
  fields.classification = classification;
  fields.number = number;
  return Account_CreateRecord(fields);
}

}  // namespace fuzzcompany
