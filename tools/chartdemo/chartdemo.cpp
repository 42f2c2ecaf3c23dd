// Writes a company file with a small chart of accounts (the two roots and
// the top header of each classification, headers and detail accounts below
// them, and one
// posted sale), a few tax codes, a customer, a supplier and two items,
// signed on as Administrator without a password, so that the accounts list,
// the account information window and the sales and purchases windows can
// be tried in the program on a display:
//   chartdemo FILE      then   zorv FILE
// With `items` after FILE it also keeps stock: an inventory account, two
// locations, a few inventoried items with units on hand and restocking
// levels, and a recipe, for the inventory windows, with the inventory
// set-up prompt turned on. With `currencies` after FILE multiple currencies
// are on (the starting currencies, the euro at its listed rate) and a bank
// account, 1-1150 Euro Checking, is kept in euros with 1-1190 Euro Checking
// Exchange as its exchange account, for the money windows in a foreign
// currency.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/dates.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "cards/card_creation.h"
#include "cards/default_terms.h"
#include "inventory/inventory_engine.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "inventory/adjustment_recording.h"
#include "objects/item_record.h"
#include "objects/item_history.h"
#include "inventory/item_recipe.h"
#include "objects/linked_accounts.h"
#include "inventory/location_object.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "objects/posting.h"
#include "objects/record_texts.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_lines.h"
#include "shell/program_entry.h"
#include "setup/company_creation.h"
#include "shell/sign_on.h"

namespace {

constexpr std::int16_t kPrefCheckCredit = 1002;

const char* const kTopNames[9] = {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses", "",
                                  "Other Income", "Other Expenses"};

// A header of the top of the chart: a root (level 0, no parent) or the top
// header of a classification below its root, with the classification's
// account type, as a new company's chart has them.
std::int32_t ChartHeader(std::int16_t classification, std::int16_t level, std::int32_t parent, const char* name) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kType, DefaultAccountType(classification, false));
  PutField<std::int16_t>(r, account::kLevel, level);
  PutField<std::int32_t>(r, account::kParent, parent);
  PutField<std::int16_t>(r, account::kHeader, 1);
  bool credit = classification == 1 || classification == 2 || classification == 3 || classification == 7;
  PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
  PutFieldText(r, account::kName, name, account::kNameLength);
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
// consolidated code made of both, and one the sample cards use.
std::int32_t MakeTaxCodes() {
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
  return spare;
}

// The accounts items post to: income from sales, and the cost of what
// they buy or sell.
struct ItemAccounts {
  std::int32_t income = 0, cost = 0;
};

// An item sold and bought, not kept in stock, at its price and cost.
std::int32_t PricedItem(const char* number, const char* name, double price, double cost, const ItemAccounts& accounts) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  PutFieldText(r, item::kNumber, number, item::kTextLength - 1);
  PutFieldText(r, item::kName, name, item::kTextLength - 1);
  PutField<double>(r, item::kBasePrice, price);
  PutField<double>(r, item::kLastPurchasePrice, cost);
  PutField<std::int16_t>(r, item::kSold, 1);
  PutField<std::int16_t>(r, item::kBought, 1);
  PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
  PutField<std::int32_t>(r, item::kIncomeAccount, accounts.income);
  PutField<std::int32_t>(r, item::kCostAccount, accounts.cost);
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

// A location made through the location object, as the windows make one.
std::int32_t Location(const char* code, const char* name) {
  LocationObject location;
  LocationObject_Construct(location, 0);
  if (!LocationObject_CreateWithCode(location, code)) return 0;
  LocationObject_SetName(location, name);
  return location.id;
}

// An account named by the company's linked accounts carries the mark the
// account window shows its roles by, as a new company's chart does.
void LinkAccount(std::int32_t role, std::int32_t account) {
  SetCompanyLinkedAccount(role, account);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | account::kLinkedMarkBit);
  ReleaseRecord(kRecordTypeAccount, account);
}

// What sales and purchases post to, a customer and a supplier taxed at
// the sample code with a credit limit of 1,000 that the company checks,
// and two items, for the sales and purchases windows.
void MakeTradeSetUp(std::int32_t bank, std::int32_t receivables, std::int32_t payables, std::int32_t services,
                    std::int32_t freight, std::int32_t taxPayable, std::int32_t code, const ItemAccounts& accounts) {
  // Each role is marked in use, as the set-up marks the roles it fills, so
  // the Linked Accounts window shows and changes them.
  for (const auto& [role, account] : {std::pair{6, receivables}, {7, bank}, {8, services}, {12, payables}, {13, bank},
                                      {15, freight}}) {
    LinkAccount(role, account);
    SetCompanyLinkedAccountFlag(role, 1);
  }
  SetTaxCodeAccount40(code, taxPayable);
  SetTaxCodeAccount44(code, taxPayable);
  for (const auto& [type, name] : {std::pair{1, "Acme Stores"}, {2, "Bolt Supplies"}}) {
    std::int32_t card = 0;
    CreateCard(&card, type, name, "", false, false, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    PutField<std::int32_t>(r, card::kTaxCode, code);
    PutField<double>(r, card::kCreditLimit, 1000);
    ReleaseRecord(kRecordTypeCard, card);
  }
  SetPreferenceFlag(kPrefCheckCredit, 1);
  Location("Primary", "Primary Location");
  PricedItem("W-100", "Widget", 12.5, 7, accounts);
  PricedItem("G-200", "Gadget", 40, 22, accounts);
}

// An inventoried item with its accounts, restocking level and this year's
// stock history.
std::int32_t StockItem(const char* number, const char* name, std::int32_t asset, const ItemAccounts& accounts,
                       double restock) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int16_t>(r, item::kSold, 1);
  PutField<std::int16_t>(r, item::kBought, 1);
  PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
  PutField<std::int32_t>(r, item::kAssetAccount, asset);
  PutField<std::int32_t>(r, item::kIncomeAccount, accounts.income);
  PutField<std::int32_t>(r, item::kCostAccount, accounts.cost);
  PutField<double>(r, item::kRestockLevel, restock);
  PutFieldText(r, item::kNumber, number, item::kTextLength);
  PutFieldText(r, item::kName, name, item::kTextLength);
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  Type6Record_FindOrCreate(kHistoryInventory, id, GetCurrentFiscalYear());
  return id;
}

void Stock(std::int32_t item, std::int32_t location, double quantity, double unitCost, std::int32_t account) {
  InventoryAdjustment a;
  a.date = TodayDayNumber;
  AdjustmentLine line;
  line.item = item;
  line.location = location;
  line.quantity = quantity;
  line.unitCost = unitCost;
  line.amount = quantity * unitCost;
  line.account = account;
  a.lines.push_back(line);
  AdjustInventory_Record(&a);
}

void MakeStock(std::int32_t asset, std::int32_t capital, const ItemAccounts& accounts, std::int32_t user) {
  const std::int32_t main = Location("MAIN", "Main Store");
  const std::int32_t back = Location("BACK", "Back Room");
  if (!BeginUpdate()) return;
  CompanyFile.userId = user;
  SetPreferenceFlag(1023, 0);  // the Administrator is shown the inventory set-up prompt
  const std::int32_t shelf = StockItem("SH-100", "Pine Shelf", asset, accounts, 6);
  const std::int32_t board = StockItem("BD-200", "Pine Board", asset, accounts, 10);
  const std::int32_t bracket = StockItem("BR-300", "Steel Bracket", asset, accounts, 20);
  StockItem("GL-400", "Wood Glue", asset, accounts, 0);
  ItemRecipe_Write({{2, shelf}, {3, board}, {1, bracket}});
  EndUpdate();
  Stock(shelf, main, 3, 25, capital);
  Stock(board, main, 40, 4.5, capital);
  Stock(board, back, 12, 4.5, capital);
  Stock(bracket, main, 30, 1.2, capital);
}

}  // namespace

// Multiple currencies on, as Preferences turns them on but without its
// progress window, and a bank account kept in euros.
void MakeEuroBank() {
  constexpr std::int32_t kExchangeRole = 5;
  if (!BeginUpdate()) return;
  const std::int32_t companyExchange = CreateExchangeAccount();
  SetCompanyLinkedAccountFlag(kExchangeRole, 1);
  LinkAccount(kExchangeRole, companyExchange);
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  CreateDefaultCurrencies();
  EndUpdate();
  LoadLocalCurrencyId();
  const std::int32_t exchange = Account(0, 1190, false, "Euro Checking Exchange");
  const std::int32_t bank = Account(0, 1150, false, "Euro Checking", 1);
  if (!BeginUpdate()) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank, account::kSize);
  if (r != nullptr) {
    PutField<std::int32_t>(r, account::kCurrency, FindCurrencyByCode("EUR", true));
    PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
    PutField<std::int16_t>(r, account::kBanking, 1);
    MarkRecordChanged(kRecordTypeAccount * 525, bank);
    ReleaseRecord(kRecordTypeAccount, bank);
  }
  EndUpdate();
}

int main(int argc, char** argv) {
  const std::string option = argc > 2 ? argv[2] : "";
  if (argc < 2 || (argc > 2 && option != "items" && option != "currencies")) {
    std::fprintf(stderr, "usage: chartdemo FILE [items|currencies]\n");
    return 2;
  }
  const std::string path = std::filesystem::absolute(argv[1]).string();
  const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(programFolder.c_str());
  OpenApplicationResourceFiles();
  InstallInventoryEngineHooks();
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
  CreateDefaultTermsRecord();  // the terms new cards take
  EndUpdate();
  ReloadCompanySettings();
  if (!BeginUpdate()) return 1;
  const std::int32_t balanceSheet = ChartHeader(0, 0, 0, "Balance Sheet");
  const std::int32_t profitAndLoss = ChartHeader(3, 0, 0, "Profit and Loss");
  for (std::int16_t c = 0; c < 9; ++c) {
    if (c != 6) ChartHeader(c, 1, c < 3 ? balanceSheet : profitAndLoss, kTopNames[c]);
  }
  EndUpdate();
  ClearCompanySettingsCache();
  Account(0, 1000, true, "Current Assets");
  const std::int32_t bank = Account(0, 1100, false, "Checking Account", 1);
  const std::int32_t receivables = Account(0, 1200, false, "Accounts Receivable", 2);
  Account(0, 1300, false, "Petty Cash", 3);
  const std::int32_t stock = Account(0, 1400, false, "Inventory");
  Account(0, 2000, true, "Fixed Assets");
  Account(0, 2100, false, "Office Equipment", 4);
  Account(1, 1000, true, "Current Liabilities");
  Account(1, 1100, false, "Business Credit Card", 6);
  const std::int32_t payables = Account(1, 1200, false, "Accounts Payable", 7);
  const std::int32_t taxPayable = Account(1, 1300, false, "Sales Tax Payable");
  const std::int32_t capital = Account(2, 1000, false, "Owner's Capital");
  const std::int32_t retained = Account(2, 8000, false, "Retained Earnings");
  const std::int32_t earnings = Account(2, 9000, false, "Current Year Earnings");
  const std::int32_t sales = Account(3, 1000, false, "Sales");
  const std::int32_t services = Account(3, 2000, false, "Services");
  const ItemAccounts itemAccounts{sales, Account(4, 1000, false, "Purchases")};
  Account(5, 1000, true, "Office Expenses");
  Account(5, 1100, false, "Rent");
  Account(5, 1200, false, "Telephone");
  Account(5, 2000, false, "Wages");
  const std::int32_t freight = Account(5, 3000, false, "Freight");
  Account(7, 1000, false, "Interest Income");
  Account(8, 1000, false, "Bank Charges");
  if (BeginUpdate()) {
    const std::int32_t code = MakeTaxCodes();
    // The year's profit gathers in current earnings, earlier years' in
    // retained earnings, so the balance sheet balances.
    LinkAccount(0, earnings);
    LinkAccount(1, retained);
    // The roles a new company keeps marked whether or not they have an
    // account yet, and the code new cards of either side take.
    for (int role : {0, 1, 2, 3, 4, 19, 20, 21, 22, 23}) SetCompanyLinkedAccountFlag(role, 1);
    SetSalesPurchasesDefaultId(0, code);
    SetSalesPurchasesDefaultId(1, code);
    PostSale(bank, sales, 1250);
    MakeTradeSetUp(bank, receivables, payables, services, freight, taxPayable, code, itemAccounts);
    EndUpdate();
  }
  TodayDayNumber = DayNumberOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (option == "items") MakeStock(stock, capital, itemAccounts, user);
  if (option == "currencies") MakeEuroBank();
  CloseCompanyFile();
  ExitDataEngine();
  std::printf("%s\n", path.c_str());
  return 0;
}
