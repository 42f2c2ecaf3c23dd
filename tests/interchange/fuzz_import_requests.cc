// Fuzz target of the imports an outside program asks for: the first byte
// picks the request kind (1 to 31: sales and purchases of every layout,
// customer and vendor payments, cards, the journals and the lists), the
// second its option flags, and the rest is the request's file, read in the
// kind's field order and imported into a company file with a small chart,
// its linked accounts, a customer and a vendor. The file is untrusted: no
// input may read past a record or a buffer, leave a record in use or an
// update open. An internal error ends the input's run, and the next one
// starts on a company file made afresh.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "fuzz_company.h"
#include "cards/card_creation.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/external_import_requests.h"
#include "interchange/import_run.h"
#include "interchange/record_importers.h"
#include "ledger/account_tree.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kRequestFileNames = 5058;

// The chart (bank 1-1100, receivables 1-1200, payables 2-2200, income
// 4-1000, expense 6-1000), the linked accounts the sales, purchases and
// payments need, and a card of each side.
void GiveTheCompanyItsRecords() {
  if (!BeginUpdate()) __builtin_trap();
  fuzzcompany::MakeTopHeaders();
  const std::int32_t bank = fuzzcompany::MakeDetailAccount(0, 1100);
  const std::int32_t receivable = fuzzcompany::MakeDetailAccount(0, 1200);
  const std::int32_t payable = fuzzcompany::MakeDetailAccount(1, 2200);
  fuzzcompany::MakeDetailAccount(3, 1000);
  const std::int32_t expense = fuzzcompany::MakeDetailAccount(5, 1000);
  const std::pair<std::int32_t, std::int32_t> links[] = {{4, bank},     {6, receivable}, {7, bank}, {8, expense},
                                                          {12, payable}, {13, bank},      {15, expense}};
  for (const auto& [role, account] : links) SetCompanyLinkedAccount(role, account);
  std::int32_t card = 0;
  CreateCard(&card, 1, "Acme", "", false, false, false);
  CreateCard(&card, 2, "Supplies", "", false, false, false);
  EndUpdate();
  ProgramFailureFlag = 0;
}

void FillCompany() {
  RegisterRecordImporters();
  GiveTheCompanyItsRecords();
}

void RunRequest(const std::uint8_t* data, std::size_t size) {
  const std::int32_t requestKind = 1 + data[0] % 31;
  const std::int32_t flags = static_cast<std::int32_t>(data[1]) << 1;
  std::int32_t importKind = 0;
  std::int16_t fileItem = 0;
  if (!ExternalImportKind(requestKind, &importKind, &fileItem)) return;
  const std::string name = GetIndString(kRequestFileNames, fileItem).c_str();
  if (name.empty()) return;
  std::ofstream(fuzzcompany::CompanyFolder() + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  ProgramFailureFlag = 0;
  HandleExternalImportRequest(flags, requestKind);
  ProgramFailureFlag = 0;
  ImportSettings = ImportRunSettings{};
  if (CountUsedRecords() != 0 || GetUpdateNesting() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 2) fuzzcompany::RunInput(data, size, nullptr, FillCompany, RunRequest);
  return 0;
}
