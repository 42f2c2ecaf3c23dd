// Writes a company file with a small chart of accounts (the top header of
// each classification, headers and detail accounts below them, and one
// posted sale) and a few tax codes, signed on as Administrator without a password, so that the
// accounts list and the account information window can be tried in the
// program on a display:
//   chartdemo FILE      then   zorv FILE
// With "items N" after the file it also writes N locations (1 or 2) and
// three inventory items, two of them in stock at the first location
// (10 boards worth 20.00, 100 screws worth 5.00) and a shelf to build from
// them, for the inventory windows:
//   chartdemo FILE items 2
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/memory.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/adjustment_recording.h"
#include "objects/item_record.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_lines.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"

namespace {

const char* const kTopNames[9] = {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses", "",
                                  "Other Income", "Other Expenses"};

std::int32_t TopHeader(std::int16_t classification) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kHeader, 1);
  bool credit = classification == 1 || classification == 2 || classification == 3 || classification == 7;
  PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
  PutFieldText(r, account::kName, kTopNames[classification], account::kNameLength);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

std::int32_t Account(std::int16_t classification, std::int32_t number, bool header, const char* name,
                     std::int16_t type = 0) {
  NewAccount f;
  f.classification = classification;
  f.number = number;
  f.header = header;
  f.type = type;
  f.name = name;
  return Account_CreateRecord(f);
}

void PostSale(std::int32_t bank, std::int32_t sales, double amount) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  header->date = DayNumberOf(local.tm_year + 1900, local.tm_mon + 1, 1);
  header->sourceKind = 19;
  header->secondKind = 19;
  header->memo = NewTextBlock("Opening sale");
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = bank;
  lines[0].debit = amount;
  lines[1].account = sales;
  lines[1].credit = amount;
  PostTransactionLines(header, &lines, TransactionCurrency{});
  FreeTransaction(&header, &lines);
}

// A few tax codes for the tax codes list: exempt, two rated codes and a
// consolidated code made of both, and one nothing uses.
void MakeTaxCodes() {
  const std::int32_t exempt = CreateTaxCode("N-T", 4);
  SetTaxCodeDescription(exempt, "Not Reportable");
  const std::int32_t state = CreateTaxCode("ST", 9);
  SetTaxCodeDescription(state, "State Sales Tax");
  SetTaxCodeRate(state, 6.25);
  const std::int32_t county = CreateTaxCode("CTY", 9);
  SetTaxCodeDescription(county, "County Sales Tax");
  SetTaxCodeRate(county, 1.5);
  const std::int32_t both = CreateTaxCode("S+C", 0);
  SetTaxCodeDescription(both, "State and County");
  TaxCodeComponent_Create(both, state);
  TaxCodeComponent_Create(both, county);
  const std::int32_t spare = CreateTaxCode("OUT", 2);
  SetTaxCodeDescription(spare, "Out of State");
  SetTaxCodeRate(spare, 4);
}

std::int32_t Location(const char* code, const char* name) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeLocation, 1, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeLocation, id, location::kName + location::kNameLength);
  PutFieldText(r, location::kCode, code, location::kCodeLength);
  PutFieldText(r, location::kName, name, location::kNameLength);
  ReleaseRecord(kRecordTypeLocation, id);
  return id;
}

std::int32_t Item(const char* number, const char* name, std::int32_t asset) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int32_t>(r, item::kAssetAccount, asset);
  PutFieldText(r, item::kNumber, number, item::kTextLength);
  PutFieldText(r, item::kName, name, item::kTextLength);
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

AdjustmentLine Stock(std::int32_t item, std::int32_t location, double quantity, double amount, std::int32_t account) {
  AdjustmentLine line;
  line.item = item;
  line.location = location;
  line.quantity = quantity;
  line.amount = amount;
  line.unitCost = amount / quantity;
  line.account = account;
  return line;
}

void MakeInventory(std::int32_t locations, std::int32_t asset, std::int32_t capital) {
  if (!BeginUpdate()) return;
  const std::int32_t main = Location("MAIN", "Main Warehouse");
  if (locations > 1) Location("SHOP", "Shop Floor");
  const std::int32_t boards = Item("BOARD", "Pine Board", asset);
  const std::int32_t screws = Item("SCREW", "Wood Screw", asset);
  Item("SHELF", "Pine Shelf", asset);
  EndUpdate();
  InventoryAdjustment opening;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  opening.date = DayNumberOf(local.tm_year + 1900, local.tm_mon + 1, 1);
  opening.memo = "Opening stock";
  opening.lines = {Stock(boards, main, 10, 20, capital), Stock(screws, main, 100, 5, capital)};
  AdjustInventory_Record(&opening);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc > 2 && (argc != 4 || std::string(argv[2]) != "items"))) {
    std::fprintf(stderr, "usage: chartdemo FILE [items LOCATIONS]\n");
    return 2;
  }
  const std::string path = std::filesystem::absolute(argv[1]).string();
  const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(programFolder.c_str());
  OpenApplicationResourceFiles();
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return 1;
  SetVersionBlockField(0);
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) return 1;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CreateCompanyRecord(12, static_cast<std::int16_t>(local.tm_year + 1900));
  const std::int32_t user = CreateUserSettingsRecord(kAdministratorName);
  SetUserPassword(user, "");
  EndUpdate();
  ReloadCompanySettings();
  if (!BeginUpdate()) return 1;
  for (std::int16_t c = 0; c < 9; ++c) {
    if (c != 6) TopHeader(c);
  }
  EndUpdate();
  ClearCompanySettingsCache();
  Account(0, 1000, true, "Current Assets");
  const std::int32_t bank = Account(0, 1100, false, "Cheque Account", 1);
  Account(0, 1200, false, "Accounts Receivable", 2);
  Account(0, 1300, false, "Petty Cash", 3);
  Account(0, 2000, true, "Fixed Assets");
  Account(0, 2100, false, "Office Equipment", 4);
  Account(1, 1000, true, "Current Liabilities");
  Account(1, 1100, false, "Business Credit Card", 6);
  Account(1, 1200, false, "Accounts Payable", 7);
  const std::int32_t inventory = Account(0, 1350, false, "Inventory");
  const std::int32_t capital = Account(2, 1000, false, "Owner's Capital");
  Account(2, 8000, false, "Retained Earnings");
  Account(2, 9000, false, "Current Year Earnings");
  const std::int32_t sales = Account(3, 1000, false, "Sales");
  Account(3, 2000, false, "Services");
  Account(4, 1000, false, "Purchases");
  Account(5, 1000, true, "Office Expenses");
  Account(5, 1100, false, "Rent");
  Account(5, 1200, false, "Telephone");
  Account(5, 2000, false, "Wages");
  Account(7, 1000, false, "Interest Income");
  Account(8, 1000, false, "Bank Charges");
  if (BeginUpdate()) {
    MakeTaxCodes();
    PostSale(bank, sales, 1250);
    EndUpdate();
  }
  if (argc == 4) MakeInventory(std::atoi(argv[3]) > 1 ? 2 : 1, inventory, capital);
  CloseCompanyFile();
  ExitDataEngine();
  std::printf("%s\n", path.c_str());
  return 0;
}
