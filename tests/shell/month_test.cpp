// A small clothing store's month, end to end: the whole program (shell,
// resources, company-file engine, headless display) driven only by keys,
// clicks and menu commands, on a company made through the welcome window's
// New. The first start confirms the linked accounts, adds a second
// location, sets the sales tax rate, adds two stock items and a gift set
// built from them, a vendor and two customers, takes in the opening stock
// by an inventory adjustment, orders stock, receives the order's items and
// later turns the order into a bill through the purchases register, pays
// the bill with an early-payment discount, sells with tax on two item
// invoices (one with freight, first saved as a quote and turned into the
// invoice through the sales register; one partly paid today), moves stock
// between the locations, counts the stock and adjusts the difference,
// builds gift sets (the figures checked after each of these steps), receives
// the rest of the second invoice, deposits the receipts, pays the rent and
// moves money between two bank accounts. The second start, on the file the
// first left, reconciles the checking account from a bank statement in
// each download form (matching the line left by hand), undoes the
// reconciliation and does it again, opens the balance sheet, profit and
// loss and trial balance and prints the profit and loss to a PDF file,
// backs the company up, records a payment, restores the backup into a new
// folder and verifies it, reverses the second invoice and refunds the
// credit it leaves. The figures the windows and reports show (account
// balances, units on hand and values of the items, the tax and the credit)
// and the units each location holds are checked against a model of the
// month kept here from the same inputs by plain arithmetic. Any alert not
// expected fails the test. On a server company a second program, started
// through the program's own entry on the same company, sits idle with the
// Sales Register and the Items List open; after each sale and stock change
// of the first start its rows (each sale's card, total, balance due and
// status, each item's units on hand) are checked against the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bin_folder.h"
#include "cards/card_window.h"
#include "company_steps.h"
#include "end_to_end_test.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "banking/bank_statement_window.h"
#include "banking/match_transaction_window.h"
#include "banking/prepare_bank_deposit_window.h"
#include "banking/reconcile_accounts_window.h"
#include "banking/reconciliation.h"
#include "banking/undo_reconciliation_window.h"
#include "banking/spend_money_window.h"
#include "banking/transfer_money_window.h"
#include "ledger/accounts_list_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "objects/sale_purchase_records.h"
#include "trade/credit_settlement_window.h"
#include "trade/payment_window.h"
#include "trade/register_window.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "inventory/adjust_inventory_window.h"
#include "inventory/auto_build_window.h"
#include "inventory/build_components_window.h"
#include "inventory/transfer_inventory_window.h"
#include "inventory/count_adjustment_step_window.h"
#include "inventory/count_inventory_window.h"
#include "inventory/item_editing.h"
#include "inventory/item_window.h"
#include "inventory/items_list_window.h"
#include "inventory/locations_windows.h"
#include "inventory/move_items_window.h"
#include "objects/display_names.h"
#include "inventory/item_locations.h"
#include "inventory/location_object.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_code_window.h"
#include "objects/tax_codes_list_window.h"
#include "reports/list/report_dispatch.h"
#include "reports/preview/report_preview_window.h"
#include "program_process.h"
#include "program_script.h"
#include "scoped_env.h"
#include "setup/linked_accounts_window.h"
#include "setup/preferences_window.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

using program_script::Script;
namespace ps = program_script;
using ps::CloseFrontWindow;
using ps::DocumentsAt;
using ps::OpenTimed;
using ps::PassTheSessionReportOffer;
using ps::Quit;
using ps::ReadAccountTabs;
using ps::SetBox;
using ps::TypeIntoField;
using ps::TypeOver;

constexpr win::UINT kCloseWindowCommand = 20204;
constexpr win::UINT kAccountsListCommand = 20401;
constexpr win::UINT kCardsListCommand = 20402;
constexpr win::UINT kItemsListCommand = 20404;
constexpr win::UINT kLocationsListCommand = 20407;
constexpr win::UINT kAdjustInventoryCommand = 21304;
constexpr win::UINT kSpendMoneyCommand = 21002;
constexpr win::UINT kEnterPurchasesCommand = 21202;
constexpr win::UINT kPayBillsCommand = 21203;
constexpr win::UINT kEnterSalesCommand = 21102;
constexpr win::UINT kReceivePaymentsCommand = 21103;
constexpr win::UINT kPrepareBankDepositCommand = 21005;
constexpr win::UINT kMoveItemsCommand = 21317;
constexpr win::UINT kTransferMoneyCommand = 21015;
constexpr std::int32_t kTransferMoneyKind = 206;
constexpr std::int32_t kCardsListWindowKind = 41;
constexpr std::int32_t kSpendRecordButton = 10;  // a new payment's Record
// Setup > Linked Accounts: Accounts & Banking, Sales, Purchases.
constexpr win::UINT kLinkedAccountsCommands[] = {22001, 22002, 22003};

constexpr const char* kCompanyName = "Mill Street Outfitters";
constexpr std::int32_t kBalanceColumn = 3;
constexpr std::int32_t kItemNumberColumn = 2;
// The item window's number, units on hand and value.
constexpr std::int32_t kItemNumberField = 1;
constexpr std::int32_t kItemOnHandField = 199;
constexpr std::int32_t kItemValueField = 200;

// The accounts the month posts to, by the names a clothing store's chart
// gives them.
constexpr const char* kInventory = "Inventory";
constexpr const char* kSales = "Sales - Accessories";
constexpr const char* kCostOfSales = "Cost of Goods Sold";
constexpr const char* kOpeningEquity = "Historical Balancing";
constexpr const char* kChecking = "Checking Account";
constexpr const char* kSecondBank = "Payroll Checking Account";
constexpr const char* kRent = "Rent";
constexpr const char* kPayables = "Accounts Payable";
// The store's chart holds items received and not yet billed here.
constexpr const char* kReceivedItems = "Items Received Not Billed";
constexpr const char* kPurchaseDiscounts = "Purchase Discounts";
constexpr const char* kReceivables = "Accounts Receivable";
constexpr const char* kFreightCollected = "Freight Collected";
constexpr const char* kUndeposited = "Undeposited Funds";
constexpr const char* kSalesTaxPayable = "Sales Tax Payable";
constexpr const char* kMonthAccounts[] = {kInventory, kSales,    kCostOfSales, kOpeningEquity,
                                          kChecking,  kSecondBank, kRent,
                                          kPayables, kReceivedItems, kPurchaseDiscounts, kReceivables,
                                          kFreightCollected, kUndeposited, kSalesTaxPayable};

// The locations: the new company's primary one and a second one added.
constexpr const char* kBackRoom = "BACK";

struct Item {
  const char* number;
  const char* name;
  bool bought;
  double price;
};
const Item kScarf{"SCARF-1", "Wool Scarf", true, 24.00};
const Item kBag{"BAG-2", "Gift Bag", false, 3.50};
// Built from a scarf and a bag, one set a build.
const Item kGiftSet{"GIFT-3", "Scarf Gift Set", false, 32.00};
const Item* const kItems[] = {&kScarf, &kBag, &kGiftSet};
const Item* const kGiftSetComponents[] = {&kScarf, &kBag};

struct Card {
  const char* name;
  int typeIndex;  // 0 customer, 1 vendor
};
const Card kCards[] = {{"Highland Woolens", 1}, {"Bayview Boutique", 0}, {"Ada Mason", 0}};

// A line of the opening stock: the item, at the location (empty: the
// primary one), so many at the unit cost.
struct StockLine {
  const Item* item;
  const char* location;
  double quantity;
  double unitCost;
};
const StockLine kOpeningStock[] = {
    {&kScarf, "", 40, 11.00},
    {&kScarf, kBackRoom, 10, 11.00},
    {&kBag, "", 60, 0.75},
};

// A sale's row of the sales register: its total, balance due and status.
struct RegisterRow {
  double total;
  double due;
  const char* status;
};

class SecondProgram;

// The month as the test models it, from the documents alone.
struct Month {
  std::string companyFile;
  std::string primaryLocation;
  // The number each account the month posts to shows, by name.
  std::map<std::string, std::string> accounts;
  // The balance each account's row should show, by its number as shown.
  std::map<std::string, double> balances;
  // Units on hand by item number and location code, and each item's value.
  std::map<std::pair<std::string, std::string>, double> onHand;
  std::map<std::string, double> value;
  std::int32_t journalLines = 0;
  // The files the second part reads and writes.
  std::string headerStatement;
  std::string tagStatement;
  std::string backupArchive;
  std::string restoredFile;
  std::string profitAndLossPdf;
  // What each customer owes, and the cost of the stock each one's invoice
  // took.
  std::map<std::string, double> owed;
  std::map<std::string, double> saleCost;
  std::vector<std::vector<std::string>> accountRows;
  // The checking account's lines, signed as a bank shows them (money in
  // positive), in the order recorded.
  std::vector<double> checkingLines;
  // Each customer's sale as the sales register lists it.
  std::map<std::string, RegisterRow> registerRows;
  // On a server company, the second program watching the first's sales and
  // stock (null until started, and on a company file).
  bool watched = false;
  std::unique_ptr<SecondProgram> second;

  // A debit raises the balance the list shows of an asset, cost or expense
  // account and lowers that of the others, which show credits as positive.
  void Post(const std::string& debited, const std::string& credited, double amount) {
    balances[accounts.at(debited)] += DebitSign(accounts.at(debited)) * amount;
    balances[accounts.at(credited)] -= DebitSign(accounts.at(credited)) * amount;
    if (debited == kChecking) checkingLines.push_back(amount);
    if (credited == kChecking) checkingLines.push_back(-amount);
  }
  static double DebitSign(const std::string& number) {
    const char classification = number.empty() ? '1' : number[0];
    return classification == '1' || classification == '5' || classification == '6' || classification == '9' ? 1.0
                                                                                                               : -1.0;
  }
  double ItemOnHand(const std::string& item) const {
    double units = 0;
    for (const auto& [key, n] : onHand) units += key.first == item ? n : 0;
    return units;
  }
};

double Cents(double amount) { return std::round(amount * 100.0) / 100.0; }

std::string Money(double amount) { return FormatCurrency(amount, 2, 1).c_str(); }

std::string Units(double units) { return FormatGroupedNumberTrimmed(units, 3).c_str(); }

// The location of the code, 0 when none.
std::int32_t LocationOfCode(const std::string& code) {
  for (std::uint8_t* r = FirstRecord(kRecordTypeLocation, 1); r != nullptr; r = NextRecord(kRecordTypeLocation, 1)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeLocation, id);
    if (std::string(Location_GetCode(id).c_str()) == code) return id;
  }
  return 0;
}

// The item of the number, 0 when none.
std::int32_t ItemOfNumber(const std::string& number) {
  for (std::uint8_t* r = FirstRecord(kRecordTypeItem, 1); r != nullptr; r = NextRecord(kRecordTypeItem, 1)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeItem, id);
    if (std::string(Item_GetNumber(id).c_str()) == number) return id;
  }
  return 0;
}


// Setup > Linked Accounts, each section: the new company's accounts are
// all set, so OK confirms the section and closes the window.
void ConfirmLinkedAccounts(Script& s) {
  int section = 1;
  for (const win::UINT command : kLinkedAccountsCommands) {
    ps::ChooseMenuCommand(s, command);
    ps::WaitForWindow(s, "the linked accounts window", LinkedAccountsWindowHandle);
    ps::ClickItem(s, LinkedAccountsWindowHandle, kLinkedAccountsOk);
    s.WaitUntil("the linked accounts closed", [] { return LinkedAccountsWindowHandle() == nullptr; });
    s.Do("the section confirmed", [section] { EXPECT_TRUE(IsSectionConfirmed(section)); });
    ++section;
  }
}

// A click on the cell of a visible row of the window's lines.
void ClickCell(Script& s, std::int32_t kind, std::int32_t row, std::int32_t column) {
  ps::ClickField(s, kind, [kind, row, column] { return GridRowFirstCellId(row, FindWindowSlot(kind)) + column; }, 1);
}

// The same on a cell of a visible row of the window's lines, the text
// known only when its turn comes.
void TypeIntoCell(Script& s, std::int32_t kind, std::int32_t row, std::int32_t column,
                  std::function<std::string()> text) {
  ClickCell(s, kind, row, column);
  ps::SelectFieldText(s);
  ps::Type(s, std::move(text));
  ps::Tab(s);
}

// A window a menu command opened closes by File > Close Window before any
// key or click reaches it: the menu dropped down offers the command.
void OpenAndCloseByMenu(Script& s) {
  ps::ChooseMenuCommand(s, kAccountsListCommand);
  ps::WaitForFrontKind(s, kAccountsListKind);
  CloseFrontWindow(s, kAccountsListKind);
}

// Accounts list: the number of each account the month posts to, read from
// the rows of each tab by name.
void NoteAccounts(Script& s, Month& month) {
  ps::ChooseMenuCommand(s, kAccountsListCommand);
  ps::WaitForFrontKind(s, kAccountsListKind);
  ReadAccountTabs(s, month.accountRows);
  s.Do("note the accounts", [&month] {
    for (const auto& row : month.accountRows) {
      for (const char* name : kMonthAccounts) {
        if (row.size() > 1 && row[1] == name) month.accounts[name] = row[0];
      }
    }
    EXPECT_EQ(month.accounts.size(), std::size(kMonthAccounts)) << "the chart has every account the month uses";
  });
  CloseFrontWindow(s, kAccountsListKind);
}

// Lists > Locations, New: the code, Tab, the name, Tab make the location.
void AddLocation(Script& s, Month& month) {
  ps::ChooseMenuCommand(s, kLocationsListCommand);
  ps::WaitForFrontKind(s, kLocationsListKind);
  s.Do("note the primary location", [&month] {
    ASSERT_EQ(GetRecordCount(kRecordTypeLocation), 1) << "a new company has its primary location";
    std::uint8_t* r = FirstRecord(kRecordTypeLocation, 1);
    ASSERT_NE(r, nullptr);
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeLocation, id);
    month.primaryLocation = Location_GetCode(id).c_str();
  });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kLocationsListKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kLocationWindowKind);
  ps::Type(s, kBackRoom);
  ps::Tab(s);
  ps::Type(s, "Back Room");
  ps::Tab(s);
  s.WaitUntil("the location made", [] { return GetRecordCount(kRecordTypeLocation) == 2; });
  CloseFrontWindow(s, kLocationWindowKind);
  ps::WaitForFrontKind(s, kLocationsListKind);
  CloseFrontWindow(s, kLocationsListKind);
}

constexpr win::UINT kTaxCodesCommand = 20409;
constexpr const char* kSalesTaxCode = "SLS";  // a new company's sales tax, at 0 % until set
constexpr double kSalesTaxRate = 6.25;  // percent

// Lists > Tax Codes, New: the sales tax's code typed opens it; its rate is
// typed over the 0 % it starts with, without a word, since nothing is
// recorded with it yet.
void SetTheSalesTaxRate(Script& s) {
  ps::ChooseMenuCommand(s, kTaxCodesCommand);
  ps::WaitForFrontKind(s, kTaxCodesListKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kTaxCodesListKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kTaxCodeWindowKind);
  TypeIntoField(s, kTaxCodeWindowKind, TaxCodeWindow::kCodeField, kSalesTaxCode);
  TypeIntoField(s, kTaxCodeWindowKind, TaxCodeWindow::kRateField, "6.25");
  s.Do("the rate shown", [] {
    auto* window = dynamic_cast<TaxCodeWindow*>(GetKindController(kTaxCodeWindowKind));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->FieldText(TaxCodeWindow::kCodeField).c_str(), kSalesTaxCode);
    EXPECT_EQ(std::stod(window->FieldText(TaxCodeWindow::kRateField).c_str()), kSalesTaxRate);
  });
  ps::Picture(s, "month_tax_code.png");
  CloseFrontWindow(s, kTaxCodeWindowKind);
  ps::WaitForFrontKind(s, kTaxCodesListKind);
  CloseFrontWindow(s, kTaxCodesListKind);
}

// The item window's boxes, ticked by clicks before the number is typed;
// then the number and name, the accounts its boxes need and, on the
// selling details, its price.
void TypeItem(Script& s, const Month& month, const Item& item) {
  auto window = [] { return ps::WindowOfKind(kItemWindowKind); };
  SetBox(s, window, kItemBoughtBox, item.bought);
  SetBox(s, window, kItemSoldBox, true);
  SetBox(s, window, kItemInventoriedBox, true);
  ps::ClickField(s, kItemWindowKind, [] { return 1; }, 1);
  TypeOver(s, item.number);
  ps::Type(s, item.name);
  ps::Tab(s);
  // Cost of sales, income and asset accounts, as the boxes show them.
  const std::pair<std::int32_t, const char*> accounts[] = {{4, kCostOfSales}, {10, kSales}, {16, kInventory}};
  for (const auto& account : accounts) {
    const std::int32_t field = account.first;
    const std::string name = account.second;
    ps::ClickField(s, kItemWindowKind, [field] { return field; }, 1);
    ps::Type(s, [&month, name] { return month.accounts.at(name); });
    ps::Tab(s);
  }
  ps::Picture(s, std::string("month_item_") + item.number + ".png");
  ps::ClickItem(s, window, kItemFirstTab + static_cast<int>(kItemViewSelling));
  s.WaitUntil("the selling details", [] { return ItemState().view == kItemViewSelling; });
  TypeIntoField(s, kItemWindowKind, 60, Money(item.price));
  SetBox(s, window, kItemSellingTaxBox, true);
  s.Do("the item as typed", [item] {
    const ItemWindowState& state = ItemState();
    EXPECT_EQ(Item_GetNumber(state.item), item.number);
    EXPECT_EQ(Item_GetName(state.item), item.name);
    EXPECT_EQ(state.basePrice, item.price);
    EXPECT_EQ(state.bought, item.bought);
    EXPECT_TRUE(state.sold);
    EXPECT_TRUE(state.inventoried);
    EXPECT_EQ(state.sellingTaxCode, 2) << "taxed with the sales code when sold";
  });
}

constexpr std::int32_t kTransferInventoryKind = 36;
constexpr std::int32_t kRecipeQuantityColumn = 2;

// The item window's Auto-Build details, Build Components: one set a build,
// a scarf and a bag each; Record.
void TypeRecipe(Script& s) {
  auto window = [] { return ps::WindowOfKind(kItemWindowKind); };
  ps::ClickItem(s, window, kItemFirstTab + static_cast<int>(kItemViewAutoBuild));
  s.WaitUntil("the auto-build details", [] { return ItemState().view == kItemViewAutoBuild; });
  ps::ClickItem(s, window, kItemBuildComponentsButton);
  ps::WaitForFrontKind(s, kBuildComponentsWindowKind);
  TypeIntoField(s, kBuildComponentsWindowKind, kRecipeUnitsField, "1");
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(kGiftSetComponents)); ++row) {
    const Item& component = *kGiftSetComponents[static_cast<std::size_t>(row)];
    TypeIntoCell(s, kBuildComponentsWindowKind, row, 0, [&component] { return std::string(component.number); });
    TypeIntoCell(s, kBuildComponentsWindowKind, row, kRecipeQuantityColumn, [] { return Units(1); });
  }
  ps::Picture(s, "month_recipe.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kBuildComponentsWindowKind); }, kRecipeRecordButton);
  s.Do("close the recipe when open", [] {
    if (ps::WindowOfKind(kBuildComponentsWindowKind) != nullptr) {
      win::PostMessage(FrameWindow, win::WM_COMMAND, kCloseWindowCommand, 0);
    }
  });
  ps::WaitForKindClosed(s, kBuildComponentsWindowKind);
  ps::WaitForFrontKind(s, kItemWindowKind);
}

// Lists > Items, New: each item typed, the window's New between them; the
// built item's recipe from its window.
void AddItems(Script& s, const Month& month) {
  ps::ChooseMenuCommand(s, kItemsListCommand);
  ps::WaitForFrontKind(s, kItemsListKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kItemsListKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kItemWindowKind);
  for (const Item* item : kItems) {
    if (item != kItems[0]) {
      ps::ClickItem(s, [] { return ps::WindowOfKind(kItemWindowKind); }, kItemNewButton);
      s.WaitUntil("a new item", [] { return ItemState().item == 0; });
    }
    TypeItem(s, month, *item);
    if (item == &kGiftSet) TypeRecipe(s);
  }
  CloseFrontWindow(s, kItemWindowKind);
  ps::WaitForFrontKind(s, kItemsListKind);
  s.Do("every item listed", [] { EXPECT_EQ(ps::ListRows(kItemsListKind).size(), std::size(kItems)); });
  CloseFrontWindow(s, kItemsListKind);
}

// Lists > Cards, New: the card's type from its pop-up, the name, OK.
void AddCards(Script& s) {
  ps::ChooseMenuCommand(s, kCardsListCommand);
  ps::WaitForFrontKind(s, kCardsListWindowKind);
  for (const Card& card : kCards) {
    ps::ClickItem(s, [] { return ps::WindowOfKind(kCardsListWindowKind); }, kNewButtonId);
    ps::WaitForFrontKind(s, kCardWindowKind);
    if (card.typeIndex != 0) {
      ps::ChoosePopupEntry(s, kCardWindowKind, kCardTypeField, card.typeIndex + 1);
    }
    TypeIntoField(s, kCardWindowKind, kCardNameField, card.name);
    if (card.typeIndex != 0) ps::Picture(s, "month_vendor.png");
    ps::ClickItem(s, [] { return ps::WindowOfKind(kCardWindowKind); }, kOkButtonId);
    ps::WaitForKindClosed(s, kCardWindowKind);
  }
  s.Do("the cards made", [] { EXPECT_EQ(ps::ListRows(kCardsListWindowKind).size(), 3u); });
  CloseFrontWindow(s, kCardsListWindowKind);
}

// Inventory > Adjust Inventory: the date as proposed, the memo, then per
// line the item, its location, the quantity, the unit cost, the amount as
// proposed and the account of the other side; Record.
void TakeInOpeningStock(Script& s, Month& month) {
  OpenTimed(s, kAdjustInventoryCommand, kAdjustInventoryWindowKind, "opening Adjust Inventory");
  ps::Tab(s);
  ps::Type(s, "Opening stock");
  ps::Tab(s);
  for (const StockLine& line : kOpeningStock) {
    ps::Type(s, line.item->number);
    ps::Tab(s);
    ps::SelectFieldText(s);
    ps::Type(s, [&month, &line] { return *line.location != '\0' ? std::string(line.location) : month.primaryLocation; });
    ps::Tab(s);
    TypeOver(s, Units(line.quantity));
    TypeOver(s, Money(line.unitCost));
    ps::Tab(s);  // the amount as proposed
    ps::Type(s, [&month] { return month.accounts.at(kOpeningEquity); });
    ps::Tab(s);
    ps::Tab(s);  // the job
    ps::Tab(s);  // the line's memo
  }
  ps::Picture(s, "month_opening_stock.png");
  s.StartClock("recording the opening stock");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kAdjustInventoryWindowKind); }, kAdjustRecordButton);
  s.WaitUntil("the adjustment recorded", [] { return ShownInventoryAdjustment().lines.size() <= 1; });
  s.StopClock("recording the opening stock");
  s.Do("note the stock", [&month] {
    for (const StockLine& line : kOpeningStock) {
      const std::string location = *line.location != '\0' ? line.location : month.primaryLocation;
      const double amount = Cents(line.quantity * line.unitCost);
      month.onHand[{line.item->number, location}] += line.quantity;
      month.value[line.item->number] += amount;
      month.Post(kInventory, kOpeningEquity, amount);
    }
  });
  CloseFrontWindow(s, kAdjustInventoryWindowKind);
}

std::int32_t JournalLines() { return GetRecordCount(kRecordTypeJournal); }

constexpr double kRentPaid = 1250.00;
constexpr double kMoneyMoved = 300.00;

// Banking > Spend Money from the checking account it proposes: the amount,
// the memo, the rent account on the first row with the amount proposed;
// Record, and the window waits on a new payment. A payment the model
// leaves out is a change a restore takes back.
void SpendOnRent(Script& s, Month& month, double amount, const std::string& memo, bool modelled) {
  OpenTimed(s, kSpendMoneyCommand, kSpendMoneyWindowKind, "opening Spend Money");
  TypeIntoField(s, kSpendMoneyWindowKind, kSpendAmountField, Money(amount));
  TypeIntoField(s, kSpendMoneyWindowKind, kSpendMemoField, memo);
  TypeIntoCell(s, kSpendMoneyWindowKind, 0, kSpendColumnAccount, [&month] { return month.accounts.at(kRent); });
  if (modelled) ps::Picture(s, "month_spend_money.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording a payment");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSpendMoneyWindowKind); }, kSpendRecordButton);
  s.WaitUntil("the payment recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording a payment");
  if (modelled) s.Do("note the payment", [&month, amount] { month.Post(kRent, kChecking, amount); });
  CloseFrontWindow(s, kSpendMoneyWindowKind);
}

void PayRent(Script& s, Month& month) { SpendOnRent(s, month, kRentPaid, "Rent for the month", true); }

// Banking > Transfer Money: from the checking account to the second bank
// account, the amount and memo; Record.
void MoveMoney(Script& s, Month& month) {
  OpenTimed(s, kTransferMoneyCommand, kTransferMoneyKind, "opening Transfer Money");
  ps::ClickField(s, kTransferMoneyKind, [] { return kTransferFromField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.accounts.at(kChecking); });
  ps::Tab(s);
  ps::ClickField(s, kTransferMoneyKind, [] { return kTransferToField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.accounts.at(kSecondBank); });
  ps::Tab(s);
  TypeIntoField(s, kTransferMoneyKind, kTransferAmountField, Money(kMoneyMoved));
  TypeIntoField(s, kTransferMoneyKind, kTransferMemoField, "To the second account");
  ps::Picture(s, "month_transfer.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the transfer");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kTransferMoneyKind); }, kTransferRecordButton);
  s.WaitUntil("the transfer recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the transfer");
  s.Do("note the transfer", [&month] { month.Post(kSecondBank, kChecking, kMoneyMoved); });
  CloseFrontWindow(s, kTransferMoneyKind);
}

constexpr std::int32_t kPurchasesWindowKind = 27;
constexpr std::int32_t kPayBillsWindowKind = 31;
constexpr std::int32_t kSalesLayoutButton = 7;
constexpr std::int32_t kItemLayoutEntry = 2;  // of the layout pop-up
constexpr std::int32_t kDocumentRecordButton = 10;
constexpr std::int32_t kPaymentRecordButton = 10;
constexpr std::int32_t kPayBillsCardField = 224;
constexpr std::int32_t kPayBillsAmountField = 223;

constexpr double kScarvesBought = 20;
constexpr double kScarfCost = 11.50;
constexpr double kEarlyPaymentDiscount = 4.60;

constexpr win::UINT kSalesRegisterCommand = 21110;
constexpr win::UINT kPurchasesRegisterCommand = 21210;
constexpr std::int32_t kRegisterRow = 33;  // spans a register row and selects it
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kPurchaseKind = 23;

// The register's tab of uninvoiced documents (1 quotes, 2 orders) with the
// one document it lists clicked.
void ChooseTheRegistersRow(Script& s, std::int32_t kind, std::int32_t tab) {
  ps::ClickItem(s, [kind] { return ps::WindowOfKind(kind); }, kDocumentRegisterFirstTab + tab);
  s.WaitUntil("the document listed", [kind, tab] {
    auto* window = dynamic_cast<RegisterWindow*>(GetKindController(kind));
    return window != nullptr && Register_State(kind - kSalesRegisterKind).tab == tab && window->RowCount() == 1;
  });
  ClickCell(s, kind, 0, kRegisterRow);
}

// Purchases > Enter Purchases: the vendor, the item layout from the Layout
// button's pop-up, the order stage from the stage pop-up, one line of
// scarves into the primary location at their cost; Record keeps the order.
void OrderStock(Script& s, Month& month) {
  OpenTimed(s, kEnterPurchasesCommand, kPurchasesWindowKind, "opening Enter Purchases");
  ps::Type(s, kCards[0].name);
  ps::Tab(s);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPurchasesWindowKind); }, kSalesLayoutButton);
  ps::Press(s, win::VK_HOME);
  for (int i = 1; i < kItemLayoutEntry; ++i) ps::Press(s, win::VK_DOWN);
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the item layout", [] { return SalesWindow_State(1).layout == kLayoutItem; });
  ps::ChoosePopupEntry(s, kPurchasesWindowKind, kSalesStagePopupField, kStageOrder + 1);
  s.WaitUntil("the order stage", [] { return SalesWindow_State(1).stage == kStageOrder; });
  TypeIntoCell(s, kPurchasesWindowKind, 0, kSalesColumnQuantity, [] { return Units(kScarvesBought); });
  TypeIntoCell(s, kPurchasesWindowKind, 0, kSalesColumnItem, [] { return std::string(kScarf.number); });
  TypeIntoCell(s, kPurchasesWindowKind, 0, kSalesColumnLocation, [&month] { return month.primaryLocation; });
  TypeIntoCell(s, kPurchasesWindowKind, 0, kSalesColumnPrice, [] { return Money(kScarfCost); });
  ps::Picture(s, "month_purchase_order.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the order");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPurchasesWindowKind); }, kDocumentRecordButton);
  s.WaitUntil("the order recorded", [] { return DocumentsAt(kPurchaseKind, kStatusOrder) == 1; });
  s.StopClock("recording the order");
  s.Do("an order posts nothing", [&month] { EXPECT_EQ(JournalLines(), month.journalLines); });
  CloseFrontWindow(s, kPurchasesWindowKind);
}

// Purchases > Purchases Register, its orders tab: Receive Items opens the
// order to receive; every scarf ordered typed as received now, Record.
// The scarves arrive at the primary location at the order's price, held
// against the account for items received and not billed; the order stays
// an order.
void ReceiveTheOrder(Script& s, Month& month) {
  OpenTimed(s, kPurchasesRegisterCommand, kSalesRegisterKind + 1, "opening the Purchases Register");
  ChooseTheRegistersRow(s, kSalesRegisterKind + 1, kStageOrder + 1);
  ps::Picture(s, "month_purchases_register.png");
  s.StartClock("opening Receive Items");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesRegisterKind + 1); }, kDocumentRegisterReceiveItems);
  ps::WaitForFrontKind(s, kPurchasesWindowKind);
  s.WaitUntil("the order to receive", [] { return SalesWindow_State(1).stage == kStageReceiveItems; });
  s.StopClock("opening Receive Items");
  TypeIntoCell(s, kPurchasesWindowKind, 0, kSalesColumnSecondQuantity, [] { return Units(kScarvesBought); });
  ps::Picture(s, "month_receive_items.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the items received");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPurchasesWindowKind); }, kDocumentRecordButton);
  s.WaitUntil("the items received", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the items received");
  s.Do("note the receipt", [&month] {
    EXPECT_EQ(DocumentsAt(kPurchaseKind, kStatusOrder), 1) << "the order stays an order";
    month.onHand[{kScarf.number, month.primaryLocation}] += kScarvesBought;
    month.value[kScarf.number] += Cents(kScarvesBought * kScarfCost);
    month.Post(kInventory, kReceivedItems, Cents(kScarvesBought * kScarfCost));
  });
  CloseFrontWindow(s, kPurchasesWindowKind);
  ps::ChooseMenuCommand(s, kPurchasesRegisterCommand);  // back in front
  ps::WaitForFrontKind(s, kSalesRegisterKind + 1);
  CloseFrontWindow(s, kSalesRegisterKind + 1);
}

// Purchases > Purchases Register, its orders tab: Convert to Bill turns the
// received order into the bill; recorded, the scarves received are owed to
// the vendor and no longer held as received and not billed.
void BillTheOrder(Script& s, Month& month) {
  OpenTimed(s, kPurchasesRegisterCommand, kSalesRegisterKind + 1, "opening the Purchases Register");
  ChooseTheRegistersRow(s, kSalesRegisterKind + 1, kStageOrder + 1);
  s.StartClock("opening the order as a bill");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesRegisterKind + 1); }, kDocumentRegisterBillOrder);
  ps::WaitForFrontKind(s, kPurchasesWindowKind);
  s.WaitUntil("the bill", [] { return SalesWindow_State(1).stage == kStageInvoice; });
  s.StopClock("opening the order as a bill");
  ps::Picture(s, "month_bill.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the bill");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPurchasesWindowKind); }, kDocumentRecordButton);
  s.WaitUntil("the bill recorded", [] { return DocumentsAt(kPurchaseKind, kStatusOpen) == 1; });
  s.StopClock("recording the bill");
  s.Do("note the bill", [&month] {
    EXPECT_EQ(DocumentsAt(kPurchaseKind, kStatusOrder), 0) << "the order became the bill";
    month.Post(kReceivedItems, kPayables, Cents(kScarvesBought * kScarfCost));
  });
  CloseFrontWindow(s, kPurchasesWindowKind);
  ps::ChooseMenuCommand(s, kPurchasesRegisterCommand);  // back in front
  ps::WaitForFrontKind(s, kSalesRegisterKind + 1);
  CloseFrontWindow(s, kSalesRegisterKind + 1);
}

// Purchases > Pay Bills: the vendor, the amount paid, the early-payment
// discount on the bill's row (its terms give none, so the window asks and
// Yes keeps it) and a click on its applied cell, which takes what is left
// of the bill; Record.
void PayTheBill(Script& s, Month& month) {
  const double bill = Cents(kScarvesBought * kScarfCost);
  OpenTimed(s, kPayBillsCommand, kPayBillsWindowKind, "opening Pay Bills");
  ps::ClickField(s, kPayBillsWindowKind, [] { return kPayBillsCardField; }, 1);
  ps::Type(s, kCards[0].name);
  ps::Tab(s);
  TypeIntoField(s, kPayBillsWindowKind, kPayBillsAmountField, Money(bill - kEarlyPaymentDiscount));
  ClickCell(s, kPayBillsWindowKind, 0, kPaymentColumnDiscount);
  ps::SelectFieldText(s);
  ps::Type(s, Money(kEarlyPaymentDiscount));
  s.ExpectAlert(kQuestionAlert - 1, 1);
  // The applied cell offers what is left of the bill.
  ClickCell(s, kPayBillsWindowKind, 0, kPaymentColumnApplied);
  ps::Tab(s);
  s.Do("the rest applied", [bill] {
    auto* window = dynamic_cast<PaymentWindow*>(GetKindController(kPayBillsWindowKind));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->ShownText(kGridFirstCellId + kPaymentColumnApplied).c_str(),
                 Money(bill - kEarlyPaymentDiscount).c_str());
    EXPECT_STREQ(window->ShownText(kPaymentOutOfBalanceField).c_str(), Money(0).c_str());
  });
  ps::Picture(s, "month_pay_bill.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the bill payment");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayBillsWindowKind); }, kPaymentRecordButton);
  s.WaitUntil("the payment recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the bill payment");
  s.Do("note the payment", [&month, bill] {
    month.Post(kPayables, kChecking, bill - kEarlyPaymentDiscount);
    month.Post(kPayables, kPurchaseDiscounts, kEarlyPaymentDiscount);
  });
  CloseFrontWindow(s, kPayBillsWindowKind);
}


// ---- The second program, on a server company ----

// A second program started through the program's own entry on the company
// the first made: it signs on, turns on other users' changes and sits idle
// with the Items List and the Sales Register open. Whenever a pass of its
// main loop took other users' changes, it says what the two windows show
// once the pass has run them, if that differs from what it said last, as
// one line on a pipe the test gave it: the texts of each sale's register
// row (card, total, balance due, status) and of each item's row (number,
// units on hand), tab-separated.
constexpr const char* kSecondProgramVariable = "ZORV_MONTH_SECOND_PROGRAM";  // "<pipe> <company file>"
constexpr std::int16_t kRetry = 1;
constexpr std::int32_t kRegisterCardColumn = 4;
constexpr std::int32_t kRegisterTotalColumn = 5;
constexpr std::int32_t kRegisterDueColumn = 6;
constexpr std::int32_t kRegisterStatusColumn = 7;
constexpr std::int32_t kItemsListOnHandColumn = 4;

std::string RegisterRowText(const std::string& card, const std::string& total, const std::string& due,
                            const std::string& status) {
  return "sale " + card + "; " + total + "; " + due + "; " + status;
}

std::string ItemRowText(const std::string& number, const std::string& onHand) {
  return "item " + number + "; " + onHand;
}

std::string WhatTheWindowsShow() {
  std::string shown;
  auto* sales = dynamic_cast<RegisterWindow*>(GetKindController(kSalesRegisterKind));
  const std::int32_t slot = FindWindowSlot(kSalesRegisterKind);
  for (std::int32_t row = 0; sales != nullptr && slot >= 0 && row < sales->RowCount(); ++row) {
    const std::int32_t first = GridRowFirstCellId(row, slot);
    shown += RegisterRowText(sales->CellText(first + kRegisterCardColumn).c_str(),
                             sales->CellText(first + kRegisterTotalColumn).c_str(),
                             sales->CellText(first + kRegisterDueColumn).c_str(),
                             sales->CellText(first + kRegisterStatusColumn).c_str()) + "\t";
  }
  for (const std::vector<std::string>& row : ps::ListRows(kItemsListKind)) {
    shown += ItemRowText(row[kItemNumberColumn], row[kItemsListOnHandColumn]) + "\t";
  }
  return shown;
}

TEST(MonthSecondProgram, ShowsTheFirstProgramsSalesAndStock) {
  std::string companyFile;
  int shownPipe = -1;
  if (!ps::ReadProgramRole(kSecondProgramVariable, &shownPipe, &companyFile)) {
    GTEST_SKIP() << "runs only as the month's second program";
  }
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
  Script s;
  ps::SignOnAsStartedProgram(s);
  ps::TurnOnOthersChanges(s);
  ps::ChooseMenuCommand(s, kItemsListCommand);
  ps::WaitForFrontKind(s, kItemsListKind);
  OpenTimed(s, kSalesRegisterCommand, kSalesRegisterKind, "opening the Sales Register");
  s.Do("say what the windows show after each change of the first program",
       [shownPipe] { ps::SayAfterOthersChanges(shownPipe, WhatTheWindowsShow); });
  // The script ends with the program idle, waiting on the first program's
  // commits, until the test kills it.
  s.Run(companyFile);
}

// The second program as the test sees it: its process and what it said.
class SecondProgram {
 public:
  // Started on the company file with a settings folder of its own.
  SecondProgram(const std::string& companyFile, const std::string& configFolder)
      : process_("MonthSecondProgram.*", kSecondProgramVariable, companyFile, configFolder) {}

  // Waits, up to the time given, until the last thing the program said
  // is the rows; false when it never is.
  bool WaitToShow(const std::multiset<std::string>& rows, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    if (heard_ && shown_ == rows) return true;
    for (std::string line;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !process_.NextLine(&line, left)) return false;
      // Each line is what the windows show, the last one said now.
      for (std::string later; process_.NextLine(&later, std::chrono::milliseconds(0));) line = later;
      shown_.clear();
      std::istringstream said(line);
      for (std::string row; std::getline(said, row, '\t');) shown_.insert(row);
      heard_ = true;
      if (shown_ == rows) return true;
    }
  }
  const std::multiset<std::string>& Shown() const { return shown_; }

 private:
  ps::ProgramProcess process_;
  bool heard_ = false;
  std::multiset<std::string> shown_;
};

// Time enough for the second program to take a change under the
// sanitizers on a busy machine.
constexpr std::chrono::seconds kSecondProgramTakes{60};

// The rows the second program's windows should show by the model: each
// customer's sale, and each item's units on hand.
std::multiset<std::string> ExpectedRows(const Month& month) {
  std::multiset<std::string> rows;
  for (const auto& [customer, row] : month.registerRows) {
    rows.insert(RegisterRowText(customer, FormatCurrency(row.total, 2, 0).c_str(), FormatCurrency(row.due, 2, 0).c_str(),
                                row.status));
  }
  for (const Item* item : kItems) rows.insert(ItemRowText(item->number, Units(month.ItemOnHand(item->number))));
  return rows;
}

std::string Listed(const std::multiset<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "  " + row + "\n";
  return text;
}

// On a server company: waits until the second program shows the model's
// sales and stock.
void ExpectTheSecondProgramShows(Script& s, const Month& month) {
  if (!month.watched) return;
  s.StartClock("the second program shows it");
  s.WaitUntil("the second program shows the sales and stock", [&month] {
    const std::multiset<std::string> expected = ExpectedRows(month);
    if (month.second->WaitToShow(expected, kSecondProgramTakes)) return true;
    ADD_FAILURE() << "the second program shows\n" << Listed(month.second->Shown()) << "not\n" << Listed(expected);
    return false;
  }, 1);
  s.StopClock("the second program shows it");
}

// On a server company, the second program started on it, shown the items
// and sales there are.
void StartTheSecondProgram(Script& s, Month& month, const std::string& folder) {
  if (!month.watched) return;
  s.Do("start the second program", [&month, folder] {
    month.second = std::make_unique<SecondProgram>(month.companyFile, folder + "/second-program-settings");
  });
  ExpectTheSecondProgramShows(s, month);
}

constexpr std::int32_t kSalesWindowKind = 26;
constexpr std::int32_t kReceivePaymentsWindowKind = 30;
constexpr std::int32_t kReceivePaymentsCardField = 211;
constexpr std::int32_t kReceivePaymentsAmountField = 214;

// An item line of a sale: so many of the item from the location (empty:
// the primary one) at the price.
struct SaleLine {
  const Item* item;
  const char* location;
  double quantity;
  double price;
};

// A sale of item lines to a customer, its freight and what was paid with it.
struct Sale {
  const char* customer;
  std::vector<SaleLine> lines;
  double freight;
  double paidToday;
};

const Sale kFirstSale{"Bayview Boutique", {{&kScarf, "", 5, 24.00}, {&kBag, "", 10, 3.50}}, 8.00, 0};
const Sale kSecondSale{"Ada Mason", {{&kScarf, kBackRoom, 2, 24.00}}, 0, 20.00};

// The sales tax of the invoice: the rate on its item lines together,
// rounded once (the freight keeps the not-reportable code a new card
// gives it).
double SalesTax(const Sale& sale) {
  double taxable = 0;
  for (const SaleLine& line : sale.lines) taxable += Cents(line.quantity * line.price);
  return Cents(taxable * kSalesTaxRate / 100.0);
}

// Stock leaves at the item's average cost: its value over its units.
double CostOfUnits(const Month& month, const std::string& item, double units) {
  return Cents(month.value.at(item) * units / month.ItemOnHand(item));
}

// The invoice's postings, stock and what the customer owes, in the model.
void NoteTheInvoice(Month& month, const Sale& sale) {
  double total = sale.freight;
  for (const SaleLine& line : sale.lines) {
    const std::string location = *line.location != '\0' ? line.location : month.primaryLocation;
    const double amount = Cents(line.quantity * line.price);
    const double cost = CostOfUnits(month, line.item->number, line.quantity);
    total += amount;
    month.Post(kReceivables, kSales, amount);
    month.Post(kCostOfSales, kInventory, cost);
    month.onHand[{line.item->number, location}] -= line.quantity;
    month.value[line.item->number] -= cost;
    month.saleCost[sale.customer] += cost;
  }
  const double tax = SalesTax(sale);
  month.Post(kReceivables, kFreightCollected, sale.freight);
  month.Post(kReceivables, kSalesTaxPayable, tax);
  month.Post(kUndeposited, kReceivables, sale.paidToday);
  month.owed[sale.customer] += Cents(total + tax) - sale.paidToday;
  const double due = month.owed[sale.customer];
  month.registerRows[sale.customer] = {Cents(total + tax), due, due == 0 ? "Closed" : "Open"};
}

void ExpectTheSalesTax(Script& s, const Sale& sale) {
  s.Do("the tax shown", [&sale] {
    auto* window = dynamic_cast<SalesWindow*>(GetKindController(kSalesWindowKind));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->ShownText(kSalesTaxField).c_str(), Money(SalesTax(sale)).c_str()) << sale.customer;
  });
}

// Sales > Enter Sales: the customer, the item layout, a quote from the
// stage pop-up when asked, the lines (units, item, location but on a quote,
// price), the freight and what was paid today.
void TypeTheSale(Script& s, Month& month, const Sale& sale, bool quote) {
  OpenTimed(s, kEnterSalesCommand, kSalesWindowKind, "opening Enter Sales");
  ps::Type(s, sale.customer);
  ps::Tab(s);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesWindowKind); }, kSalesLayoutButton);
  ps::Press(s, win::VK_HOME);
  for (int i = 1; i < kItemLayoutEntry; ++i) ps::Press(s, win::VK_DOWN);
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the item layout", [] { return SalesWindow_State(0).layout == kLayoutItem; });
  if (quote) {
    ps::ChoosePopupEntry(s, kSalesWindowKind, kSalesStagePopupField, kStageQuote + 1);
    s.WaitUntil("the quote stage", [] { return SalesWindow_State(0).stage == kStageQuote; });
  }
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(sale.lines.size()); ++row) {
    const SaleLine& line = sale.lines[static_cast<std::size_t>(row)];
    TypeIntoCell(s, kSalesWindowKind, row, kSalesColumnQuantity, [&line] { return Units(line.quantity); });
    TypeIntoCell(s, kSalesWindowKind, row, kSalesColumnItem, [&line] { return std::string(line.item->number); });
    if (!quote) {
      TypeIntoCell(s, kSalesWindowKind, row, kSalesColumnLocation, [&month, &line] {
        return *line.location != '\0' ? std::string(line.location) : month.primaryLocation;
      });
    }
    TypeIntoCell(s, kSalesWindowKind, row, kSalesColumnPrice, [&line] { return Money(line.price); });
  }
  if (sale.freight != 0) TypeIntoField(s, kSalesWindowKind, kSalesFreightField, Money(sale.freight));
  if (sale.paidToday != 0) TypeIntoField(s, kSalesWindowKind, kSalesPaidTodayField, Money(sale.paidToday));
  ExpectTheSalesTax(s, sale);
}

// Records the invoice the sales window shows and notes it in the model.
void RecordTheInvoice(Script& s, Month& month, const Sale& sale) {
  ps::Picture(s, std::string("month_invoice_") + sale.customer + ".png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording an invoice");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesWindowKind); }, kDocumentRecordButton);
  s.WaitUntil("the invoice recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording an invoice");
  s.Do("note the invoice", [&month, &sale] { NoteTheInvoice(month, sale); });
  CloseFrontWindow(s, kSalesWindowKind);
}

void SellStock(Script& s, Month& month, const Sale& sale) {
  TypeTheSale(s, month, sale, false);
  RecordTheInvoice(s, month, sale);
}

constexpr std::int32_t kSaveQuoteButton = 60;

// The sale typed as a quote and saved (nothing posts); then Sales > Sales
// Register, its quotes tab: Convert to Invoice opens the quote as an
// invoice, the location of each line typed (a quote has none); recorded as
// any invoice.
void QuoteThenInvoice(Script& s, Month& month, const Sale& sale) {
  TypeTheSale(s, month, sale, true);
  ps::Picture(s, "month_quote.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("saving the quote");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesWindowKind); }, kSaveQuoteButton);
  s.WaitUntil("the quote saved", [] { return DocumentsAt(kSaleKind, kStatusQuote) == 1; });
  s.StopClock("saving the quote");
  s.Do("a quote posts nothing", [&month, &sale] {
    EXPECT_EQ(JournalLines(), month.journalLines);
    double total = sale.freight + SalesTax(sale);
    for (const SaleLine& line : sale.lines) total += Cents(line.quantity * line.price);
    month.registerRows[sale.customer] = {Cents(total), Cents(total), "Quote"};
  });
  ExpectTheSecondProgramShows(s, month);
  CloseFrontWindow(s, kSalesWindowKind);
  OpenTimed(s, kSalesRegisterCommand, kSalesRegisterKind, "opening the Sales Register");
  ChooseTheRegistersRow(s, kSalesRegisterKind, kStageQuote + 1);
  ps::Picture(s, "month_sales_register.png");
  s.StartClock("opening the quote as an invoice");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesRegisterKind); }, kDocumentRegisterConvert);
  ps::WaitForFrontKind(s, kSalesWindowKind);
  s.WaitUntil("the invoice", [] { return SalesWindow_State(0).stage == kStageInvoice; });
  s.StopClock("opening the quote as an invoice");
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(sale.lines.size()); ++row) {
    const SaleLine& line = sale.lines[static_cast<std::size_t>(row)];
    TypeIntoCell(s, kSalesWindowKind, row, kSalesColumnLocation, [&month, &line] {
      return *line.location != '\0' ? std::string(line.location) : month.primaryLocation;
    });
  }
  ExpectTheSalesTax(s, sale);
  RecordTheInvoice(s, month, sale);
  s.Do("the quote became the invoice", [] { EXPECT_EQ(DocumentsAt(kSaleKind, kStatusQuote), 0); });
  ps::ChooseMenuCommand(s, kSalesRegisterCommand);  // back in front
  ps::WaitForFrontKind(s, kSalesRegisterKind);
  CloseFrontWindow(s, kSalesRegisterKind);
}

// Sales > Receive Payments: the customer, the amount, which the click on
// the invoice's applied cell takes; Record into undeposited funds.
void ReceiveTheRest(Script& s, Month& month, const Sale& sale) {
  OpenTimed(s, kReceivePaymentsCommand, kReceivePaymentsWindowKind, "opening Receive Payments");
  ps::ClickField(s, kReceivePaymentsWindowKind, [] { return kReceivePaymentsCardField; }, 1);
  ps::Type(s, sale.customer);
  ps::Tab(s);
  ps::ClickField(s, kReceivePaymentsWindowKind, [] { return kReceivePaymentsAmountField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month, &sale] { return Money(month.owed.at(sale.customer)); });
  ClickCell(s, kReceivePaymentsWindowKind, 0, kPaymentColumnApplied);
  ps::Tab(s);
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  ps::Picture(s, "month_receive_payment.png");
  s.StartClock("recording the customer payment");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kReceivePaymentsWindowKind); }, kPaymentRecordButton);
  s.WaitUntil("the payment recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the customer payment");
  s.Do("note the payment", [&month, &sale] {
    month.Post(kUndeposited, kReceivables, month.owed[sale.customer]);
    month.owed[sale.customer] = 0;
    month.registerRows[sale.customer].due = 0;
    month.registerRows[sale.customer].status = "Closed";
  });
  CloseFrontWindow(s, kReceivePaymentsWindowKind);
}

constexpr std::int32_t kPrepareDepositKind = 185;

// Banking > Prepare Bank Deposit into the checking account it proposes:
// Select All ticks the receipts waiting in undeposited funds; Record.
void DepositTheReceipts(Script& s, Month& month) {
  OpenTimed(s, kPrepareBankDepositCommand, kPrepareDepositKind, "opening Prepare Bank Deposit");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPrepareDepositKind); }, kDepositSelectAllButton);
  ps::Picture(s, "month_deposit.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the deposit");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPrepareDepositKind); }, kDepositRecordButton);
  s.WaitUntil("the deposit recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the deposit");
  s.Do("note the deposit", [&month] {
    const double waiting = month.balances[month.accounts.at(kUndeposited)];
    month.Post(kChecking, kUndeposited, waiting);
  });
  CloseFrontWindow(s, kPrepareDepositKind);
}

constexpr double kScarvesMoved = 5;
constexpr std::int32_t kMoveItemsLocationCodeField = 10;  // of the first column shown
constexpr std::int32_t kMoveItemsColumnsShown = 12;

// The Move Items grid's cell that shows the item (by its number or name)
// at the location of the code; 0 when not shown.
std::int32_t MoveItemsCell(const Item& item, const std::string& location) {
  auto* window = dynamic_cast<MoveItemsWindow*>(GetKindController(kMoveItemsKind));
  const std::int32_t slot = FindWindowSlot(kMoveItemsKind);
  if (window == nullptr || slot < 0) return 0;
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(kItems)); ++row) {
    const std::int32_t first = GridRowFirstCellId(row, slot);
    const std::string shown = window->ShownText(first + MoveItemsWindow::kItemColumn).c_str();
    if (shown != item.number && shown != item.name) continue;
    for (std::int32_t column = 0; column < kMoveItemsColumnsShown; ++column) {
      if (std::string(window->ShownText(kMoveItemsLocationCodeField + column).c_str()) == location) {
        return first + MoveItemsWindow::kFirstLocationColumn + column;
      }
    }
  }
  return 0;
}

// Inventory > Move Items: the scarves' cells of the primary location and
// the back room typed with what each is to hold; Record.
void MoveScarves(Script& s, Month& month) {
  OpenTimed(s, kMoveItemsCommand, kMoveItemsKind, "opening Move Items");
  const std::pair<const char*, double> moves[] = {{"", -kScarvesMoved}, {kBackRoom, kScarvesMoved}};
  for (const auto& [code, units] : moves) {
    const std::string location = code;
    const double change = units;
    ps::ClickField(s, kMoveItemsKind, [&month, location] {
      return MoveItemsCell(kScarf, location.empty() ? month.primaryLocation : location);
    }, 1);
    ps::SelectFieldText(s);
    ps::Type(s, [&month, location, change] {
      return Units(month.onHand[{kScarf.number, location.empty() ? month.primaryLocation : location}] + change);
    });
    ps::Tab(s);
  }
  ps::Picture(s, "month_move_items.png");
  s.StartClock("recording the move");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kMoveItemsKind); }, MoveItemsWindow::kRecordButton);
  s.WaitUntil("the scarves moved", [&month] {
    return GetItemOnHandAtLocation(ItemOfNumber(kScarf.number), LocationOfCode(kBackRoom)) ==
           month.onHand[{kScarf.number, kBackRoom}] + kScarvesMoved;
  });
  s.StopClock("recording the move");
  s.Do("note the move", [&month] {
    month.onHand[{kScarf.number, month.primaryLocation}] -= kScarvesMoved;
    month.onHand[{kScarf.number, kBackRoom}] += kScarvesMoved;
  });
  CloseFrontWindow(s, kMoveItemsKind);
}

constexpr win::UINT kCountInventoryCommand = 21308;
constexpr double kBagsMissing = 2;

// The Count Inventory cell of the item's counted units at the location
// (rows by item: the item's heading row, then a row per location); 0 when
// not shown.
std::int32_t CountedCell(const Item& item, const std::string& location) {
  auto* window = dynamic_cast<CountInventoryWindow*>(GetKindController(kCountInventoryWindowKind));
  if (window == nullptr) return 0;
  std::string heading;
  for (std::int32_t row = 0; row < window->RowCount(); ++row) {
    const std::int32_t first = kGridFirstCellId + row * kCountColumns;
    const std::string headingText = window->ShownText(first).c_str();
    if (!headingText.empty()) heading = headingText;
    if (heading == item.number && std::string(window->ShownText(first + 2).c_str()) == location) {
      return first + kCountColumnCounted;
    }
  }
  return 0;
}

// Inventory > Count Inventory: the bags on the primary location's shelf
// are two fewer than the books say; Adjust Inventories, the difference
// charged to cost of sales, the adjustment as proposed recorded. The bags
// leave at their average cost.
void CountTheBags(Script& s, Month& month) {
  OpenTimed(s, kCountInventoryCommand, kCountInventoryWindowKind, "opening Count Inventory");
  ps::ClickField(s, kCountInventoryWindowKind, [&month] { return CountedCell(kBag, month.primaryLocation); }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return Units(month.onHand[{kBag.number, month.primaryLocation}] - kBagsMissing); });
  ps::Tab(s);
  s.Do("the difference shown", [&month] {
    auto* window = dynamic_cast<CountInventoryWindow*>(GetKindController(kCountInventoryWindowKind));
    ASSERT_NE(window, nullptr);
    const std::int32_t counted = CountedCell(kBag, month.primaryLocation);
    ASSERT_NE(counted, 0);
    EXPECT_STREQ(window->ShownText(counted + 1).c_str(), Units(-kBagsMissing).c_str());
  });
  ps::Picture(s, "month_count.png");
  s.StartClock("opening the count's account step");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kCountInventoryWindowKind); }, kCountAdjustButton);
  ps::WaitForFrontKind(s, kCountStepWindowKind);
  s.StopClock("opening the count's account step");
  ps::ClickField(s, kCountStepWindowKind, [] { return kCountStepNumberField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.accounts.at(kCostOfSales); });
  ps::Tab(s);
  s.StartClock("opening the count adjustment");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kCountStepWindowKind); }, kCountStepContinueButton);
  ps::WaitForFrontKind(s, kAdjustInventoryWindowKind);
  s.StopClock("opening the count adjustment");
  ps::Picture(s, "month_count_adjustment.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the count adjustment");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kAdjustInventoryWindowKind); }, kAdjustRecordButton);
  s.WaitUntil("the adjustment recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the count adjustment");
  s.Do("note the missing bags", [&month] {
    const double cost = CostOfUnits(month, kBag.number, kBagsMissing);
    month.onHand[{kBag.number, month.primaryLocation}] -= kBagsMissing;
    month.value[kBag.number] -= cost;
    month.Post(kCostOfSales, kInventory, cost);
  });
  CloseFrontWindow(s, kAdjustInventoryWindowKind);
  s.Do("close the count when open", [] {
    if (ps::WindowOfKind(kCountInventoryWindowKind) != nullptr) {
      win::PostMessage(FrameWindow, win::WM_COMMAND, kCloseWindowCommand, 0);
    }
  });
  ps::WaitForKindClosed(s, kCountInventoryWindowKind);
}

constexpr win::UINT kAutoBuildCommand = 21306;
constexpr double kGiftSetsBuilt = 3;

// A component leaves a build at its average cost to four places.
double BuildCost(const Month& month, const std::string& item, double units) {
  const double unitCost = std::round(month.value.at(item) / month.ItemOnHand(item) * 10000.0) / 10000.0;
  return Cents(units * unitCost);
}

// Inventory > Auto-Build Inventory: the gift sets to build typed on their
// row; Build hands the build to Transfer Inventory, the sets in and their
// components out; each line's location typed (the primary one); Record.
void BuildGiftSets(Script& s, Month& month) {
  OpenTimed(s, kAutoBuildCommand, kAutoBuildWindowKind, "opening Auto-Build");
  TypeIntoCell(s, kAutoBuildWindowKind, 0, kAutoBuildColumnToBuild, [] { return Units(kGiftSetsBuilt); });
  ps::Picture(s, "month_auto_build.png");
  s.StartClock("opening Transfer Inventory");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kAutoBuildWindowKind); }, kAutoBuildBuildButton);
  ps::WaitForFrontKind(s, kTransferInventoryKind);
  s.StopClock("opening Transfer Inventory");
  // The lines come without locations: the primary one on each (the sets'
  // line, then a line per component).
  for (std::int32_t row = 0; row <= static_cast<std::int32_t>(std::size(kGiftSetComponents)); ++row) {
    TypeIntoCell(s, kTransferInventoryKind, row, kTransferInventoryColumnLocation,
                 [&month] { return month.primaryLocation; });
  }
  ps::Picture(s, "month_build_transfer.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the build");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kTransferInventoryKind); }, kTransferInventoryRecordButton);
  s.WaitUntil("the build recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the build");
  s.Do("note the build", [&month] {
    double built = 0;
    for (const Item* component : kGiftSetComponents) {
      const double cost = BuildCost(month, component->number, kGiftSetsBuilt);
      month.onHand[{component->number, month.primaryLocation}] -= kGiftSetsBuilt;
      month.value[component->number] -= cost;
      built += cost;
    }
    month.onHand[{kGiftSet.number, month.primaryLocation}] += kGiftSetsBuilt;
    month.value[kGiftSet.number] += built;
  });
  s.Do("close the transfer when open", [] {
    if (ps::WindowOfKind(kTransferInventoryKind) != nullptr) {
      win::PostMessage(FrameWindow, win::WM_COMMAND, kCloseWindowCommand, 0);
    }
  });
  ps::WaitForKindClosed(s, kTransferInventoryKind);
  s.Do("the transfer closed Auto-Build as it took the build", [] {
    EXPECT_EQ(ps::WindowOfKind(kAutoBuildWindowKind), nullptr);
  });
}

// Every account the month posted to shows its modelled balance in the
// accounts list.
void CheckBalances(Script& s, Month& month) {
  ps::ChooseMenuCommand(s, kAccountsListCommand);
  ps::WaitForFrontKind(s, kAccountsListKind);
  ReadAccountTabs(s, month.accountRows);
  s.Do("compare the balances", [&month] {
    const auto& rows = month.accountRows;
    for (const auto& [number, balance] : month.balances) {
      bool listed = false;
      for (const auto& row : rows) {
        if (row[0] != number) continue;
        listed = true;
        EXPECT_EQ(row[kBalanceColumn], FormatCurrency(balance, 2, 0).c_str()) << number << " " << row[1];
      }
      EXPECT_TRUE(listed) << number;
    }
  });
  CloseFrontWindow(s, kAccountsListKind);
}


// Each item, opened from its row of the items list, shows its modelled
// units on hand and value; each location holds its modelled units.
void CheckStock(Script& s, const Month& month) {
  ps::ChooseMenuCommand(s, kItemsListCommand);
  ps::WaitForFrontKind(s, kItemsListKind);
  for (int row = 0; row < static_cast<int>(std::size(kItems)); ++row) {
    ps::ClickListRow(s, kItemsListKind, [row] { return row; }, kItemNumberColumn, 2);
    ps::WaitForFrontKind(s, kItemWindowKind);
    s.Do("compare the item", [&month] {
      auto* window = dynamic_cast<ItemWindow*>(GetKindController(kItemWindowKind));
      ASSERT_NE(window, nullptr);
      const std::string number = window->FieldText(kItemNumberField).c_str();
      const auto value = month.value.find(number);
      EXPECT_EQ(window->FieldText(kItemOnHandField).c_str(), Units(month.ItemOnHand(number))) << number;
      EXPECT_EQ(window->FieldText(kItemValueField).c_str(), Money(value == month.value.end() ? 0.0 : value->second))
          << number;
    });
    CloseFrontWindow(s, kItemWindowKind);
    ps::WaitForFrontKind(s, kItemsListKind);
  }
  s.Do("compare the locations", [&month] {
    for (const auto& [key, units] : month.onHand) {
      EXPECT_EQ(GetItemOnHandAtLocation(ItemOfNumber(key.first), LocationOfCode(key.second)), units)
          << key.first << " at " << key.second;
    }
  });
  CloseFrontWindow(s, kItemsListKind);
}


// The balances and the stock, both against the model.
void CheckFigures(Script& s, Month& month) {
  CheckBalances(s, month);
  CheckStock(s, month);
}

// The second start, on the company file the month left: the administrator,
// who has no password, signs on with Return.
void SignOnAgain(Script& s) {
  ps::WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  ps::Press(s, win::VK_RETURN);
  ps::WaitForFrontKind(s, kCommandCentreKind);
}

constexpr win::UINT kReconcileAccountsCommand = 21004;
constexpr std::int32_t kReconcileAccountField = 101;
constexpr std::int32_t kReconcileBalanceField = 102;
constexpr int kReconcileRecordButton = 1;
constexpr int kReconcileMarkAllButton = 4;
constexpr int kReconcileUndoButton = 7;
constexpr int kReconcileImportButton = 12;
constexpr std::int16_t kRecordReconciliationAlert = 1420;
constexpr std::int16_t kRecordAnswer = 1;

win::HWND ReconcileWindow() { return ps::WindowOfKind(kReconcileAccountsKind); }

const ReconcileTotals& ReconcileShown() {
  static const ReconcileTotals none{};
  auto* window = dynamic_cast<ReconcileAccountsWindow*>(GetKindController(kReconcileAccountsKind));
  return window != nullptr ? window->ShownTotals() : none;
}

// A statement line's date as each form writes it.
std::string StatementDate(DayNumber day, bool tagForm) {
  DateRec date{};
  DayNumberToDateRec(day, &date);
  char text[40];  // room for any three numbers, as GCC's format check asks
  if (tagForm) {
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, date.year);
  }
  return text;
}

std::string PlainAmount(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

// The bank's statement of the checking account in two downloads: the
// header form holds the month's first and third lines, the tag form the
// second and fourth, the last of them dated the day before it was
// recorded, so that no line names it without doubt.
void WriteStatements(const Month& month) {
  ASSERT_EQ(month.checkingLines.size(), 4u) << "the bill paid, the deposit, the rent and the transfer";
  std::string header = "!Type:Bank\n";
  std::string tagged = "OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKTRANLIST>\r\n";
  for (std::size_t i = 0; i < month.checkingLines.size(); ++i) {
    const double amount = month.checkingLines[i];
    if (i % 2 == 0) {
      header += "D" + StatementDate(TodayDayNumber, false) + "\nT" + PlainAmount(amount) + "\nPLine " +
                std::to_string(i + 1) + "\n^\n";
    } else {
      const DayNumber day = i + 1 == month.checkingLines.size() ? TodayDayNumber - 1 : TodayDayNumber;
      tagged += "<STMTTRN><DTPOSTED>" + StatementDate(day, true) + "<TRNAMT>" + PlainAmount(amount) +
                "<NAME>Line " + std::to_string(i + 1) + "</STMTTRN>\r\n";
    }
  }
  tagged += "</BANKTRANLIST>\r\n</OFX>\r\n";
  for (const auto& [path, text] : {std::pair{month.headerStatement, header}, std::pair{month.tagStatement, tagged}}) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

// Import Statement: the file's path typed into the open dialog; the
// message says how many lines the statement cleared and how many are left.
void ImportStatement(Script& s, std::function<std::string()> path, int cleared, int left) {
  ps::ClickItem(s, ReconcileWindow, kReconcileImportButton);
  s.WaitUntil("the open dialog", [] { return ps::ActiveDialog() != nullptr; });
  ps::Type(s, std::move(path));
  s.ExpectAlert(kStatementSummaryAlert, 1);
  s.StartClock("importing a statement");
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the statement read", [&s] { return ps::ActiveDialog() == nullptr && !s.AlertTexts().empty(); });
  s.StopClock("importing a statement");
  s.Do("the lines cleared", [&s, cleared, left] {
    const std::string& said = s.AlertTexts().back();
    EXPECT_NE(said.find("cleared by the statement: " + std::to_string(cleared) + "."), std::string::npos) << said;
    EXPECT_NE(said.find("left to match: " + std::to_string(left) + "."), std::string::npos) << said;
  });
}

// The cleared deposits and withdrawals the window shows are the model's
// checking lines, each once, when `cleared`; none otherwise.
void CheckCleared(Script& s, const Month& month, bool cleared) {
  s.WaitUntil("the totals shown", [&month, cleared] {
    double in = 0;
    double out = 0;
    for (const double line : month.checkingLines) (line > 0 ? in : out) += cleared ? std::fabs(line) : 0;
    const ReconcileTotals& shown = ReconcileShown();
    return Cents(shown.deposits) == Cents(in) && Cents(std::fabs(shown.withdrawals)) == Cents(out);
  });
}

// The statement's closing balance, which the model's lines make, then
// Record and Yes: the reconciled lines leave the list.
void RecordReconciliation(Script& s, const Month& month) {
  ps::ClickField(s, kReconcileAccountsKind, [] { return kReconcileBalanceField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return Money(month.balances.at(month.accounts.at(kChecking))); });
  ps::Tab(s);
  s.ExpectAlert(kRecordReconciliationAlert, kRecordAnswer);
  s.StartClock("recording the reconciliation");
  ps::ClickItem(s, ReconcileWindow, kReconcileRecordButton);
  s.WaitUntil("the lines reconciled", [] { return ps::ListRows(kReconcileAccountsKind).empty(); });
  s.StopClock("recording the reconciliation");
}

// Banking > Reconcile Accounts on the checking account: both statement
// downloads clear what they name without doubt; the line left is matched
// in Match Transaction from the statement window; Record. Undo takes the
// reconciliation back, every line uncleared; Mark All and Record do it
// again.
void ReconcileChecking(Script& s, Month& month) {
  s.Do("the statement files", [&month] { WriteStatements(month); });
  OpenTimed(s, kReconcileAccountsCommand, kReconcileAccountsKind, "opening Reconcile Accounts");
  ps::ClickField(s, kReconcileAccountsKind, [] { return kReconcileAccountField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.accounts.at(kChecking); });
  ps::Tab(s);
  s.WaitUntil("the month's lines listed", [&month] {
    return ps::ListRows(kReconcileAccountsKind).size() == month.checkingLines.size();
  });
  CheckCleared(s, month, false);
  ImportStatement(s, [&month] { return month.headerStatement; }, 2, 0);
  ImportStatement(s, [&month] { return month.tagStatement; }, 1, 1);
  ps::WaitForFrontKind(s, kBankStatementKind);
  s.Do("the transfer left", [] { EXPECT_EQ(ps::ListRows(kBankStatementKind).size(), 1u); });
  ps::Picture(s, "month_statement.png");
  ps::ClickListRow(s, kBankStatementKind, [] { return 0; }, 1, 1);
  s.StartClock("opening Match Transaction");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kBankStatementKind); }, kStatementMatchButton);
  ps::WaitForFrontKind(s, kMatchTransactionKind);
  s.StopClock("opening Match Transaction");
  ps::Picture(s, "month_match.png");
  s.StartClock("matching a statement line");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kMatchTransactionKind); }, kMatchButton);
  ps::WaitForKindClosed(s, kMatchTransactionKind);
  s.WaitUntil("the statement matched", [] { return ps::ListRows(kBankStatementKind).empty(); });
  s.StopClock("matching a statement line");
  CloseFrontWindow(s, kBankStatementKind);
  ps::WaitForFrontKind(s, kReconcileAccountsKind);
  CheckCleared(s, month, true);
  ps::Picture(s, "month_reconcile.png");
  RecordReconciliation(s, month);
  s.StartClock("opening Undo Reconciliation");
  ps::ClickItem(s, ReconcileWindow, kReconcileUndoButton);
  ps::WaitForFrontKind(s, kUndoReconciliationKind);
  s.StopClock("opening Undo Reconciliation");
  ps::Picture(s, "month_undo_reconciliation.png");
  s.ExpectAlert(kMessageAlert, 1);
  s.StartClock("undoing the reconciliation");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kUndoReconciliationKind); }, kUndoReconciliationButton);
  ps::WaitForKindClosed(s, kUndoReconciliationKind);
  s.WaitUntil("the lines back", [&month] {
    return ps::ListRows(kReconcileAccountsKind).size() == month.checkingLines.size();
  });
  s.StopClock("undoing the reconciliation");
  CheckCleared(s, month, false);
  ps::ClickItem(s, ReconcileWindow, kReconcileMarkAllButton);
  CheckCleared(s, month, true);
  RecordReconciliation(s, month);
  CloseFrontWindow(s, kReconcileAccountsKind);
}

constexpr win::UINT kBackUpCommand = 20210;
constexpr win::UINT kRestoreCommand = 20211;
constexpr std::int16_t kConfirmRestoreAlert = 613;
constexpr double kPaidAfterBackup = 75.00;

// File > Back Up: the options as they stand (Continue), then the archive
// named over the one proposed; the backup says when it is complete.
void BackUp(Script& s, const Month& month) {
  ps::ChooseMenuCommand(s, kBackUpCommand);
  s.WaitUntil("the backup options", [] { return ps::ActiveDialogTitle() == "Back Up"; });
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the archive proposed", [] { return !ps::FileNameShown().empty(); });
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.backupArchive; });
  s.StartClock("backing up");
  s.ExpectAlert(kMessageAlert, 1);
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the archive written", [&month] {
    return ps::ActiveDialog() == nullptr && std::filesystem::exists(month.backupArchive);
  });
  s.StopClock("backing up");
}

// File > Restore: the archive typed into the open dialog, the restored
// company file named in a folder that does not exist yet over the name
// proposed, confirmed; the restore makes the folder and the sign-on window
// opens on the file.
void RestoreTheBackup(Script& s, const Month& month) {
  s.Do("no such folder yet", [&month] {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(month.restoredFile).parent_path()));
  });
  ps::ChooseMenuCommand(s, kRestoreCommand);
  PassTheSessionReportOffer(s);
  ps::PassTheBackupReminder(s);
  s.WaitUntil("the archive asked for", [] { return ps::ActiveDialog() != nullptr && ps::FileNameShown().empty(); });
  ps::Type(s, [&month] { return month.backupArchive; });
  s.StartClock("restoring");
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the restored file's name proposed", [&month] {
    const std::string shown = ps::FileNameShown();
    return !shown.empty() && shown != month.backupArchive;
  });
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.restoredFile; });
  s.ExpectAlert(kConfirmRestoreAlert, 1);
  ps::Press(s, win::VK_RETURN);
  SignOnAgain(s);
  s.StopClock("restoring");
  s.WaitUntil("signed on to the restored file", [&month] {
    return IsCompanyFileOpen() && std::string(CompanyFileSpec.GetPath().c_str()) == month.restoredFile;
  });
  s.Do("the payment after the backup is not there", [&month] { EXPECT_EQ(JournalLines(), month.journalLines); });
}

// The checking account shows no line left to reconcile.
void CheckReconciled(Script& s, const Month& month) {
  OpenTimed(s, kReconcileAccountsCommand, kReconcileAccountsKind, "opening Reconcile Accounts");
  ps::ClickField(s, kReconcileAccountsKind, [] { return kReconcileAccountField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.accounts.at(kChecking); });
  ps::Tab(s);
  s.Do("nothing left to reconcile", [] {
    EXPECT_EQ(ps::ListRows(kReconcileAccountsKind).size(), 0u) << "lines listed as not reconciled";
  });
  CloseFrontWindow(s, kReconcileAccountsKind);
}

constexpr win::UINT kPreferencesCommand = 20604;
constexpr win::UINT kEraseOrReverseCommand = 20307;  // Edit item 7
constexpr int kSecurityTab = kFirstTabButton + 7;
constexpr int kMustReverseBox = kFirstItemCheckBox;
constexpr std::int32_t kFindTransactionsBarField = 143;  // the centre's bottom bar, third button
constexpr const char* kSaleMemoStart = "Sale; ";
constexpr const char* kReversalNumber = "R0000002";

// Setup > Preferences, Security: recorded transactions cannot be changed,
// only reversed.
void RequireReversals(Script& s) {
  ps::ChooseMenuCommand(s, kPreferencesCommand);
  ps::WaitForWindow(s, "the preferences window", PreferencesWindowHandle);
  ps::ClickItem(s, PreferencesWindowHandle, kSecurityTab);
  ps::ClickItem(s, PreferencesWindowHandle, kMustReverseBox);
  ps::ClickItem(s, PreferencesWindowHandle, kPreferencesCloseButton);
  s.WaitUntil("the preferences closed", [] { return PreferencesWindowHandle() == nullptr; });
}

// The find window's row of the customer's invoice, -1 when not listed.
int InvoiceRow(const std::string& customer) {
  const auto rows = ps::ListRows(kFindTransactionsKind);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const std::string& cell : rows[r]) {
      if (cell == kSaleMemoStart + customer) return static_cast<int>(r);
    }
  }
  return -1;
}

// Find Transactions by the customer's card: the invoice's row opens it for
// review only; Edit > Reverse puts its reversal in the window; Record. The
// stock comes back at the cost it left at, and the customer is owed what
// the invoice charged.
void ReverseTheInvoice(Script& s, Month& month, const Sale& sale) {
  RequireReversals(s);
  ps::ClickField(s, kCommandCentreKind, [] { return kFindTransactionsBarField; }, 1);
  ps::WaitForFrontKind(s, kFindTransactionsKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFindTransactionsKind); }, kFindFirstTabButton + kFindCard);
  ps::ClickField(s, kFindTransactionsKind, [] { return kFindRecordField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, sale.customer);
  ps::Tab(s);
  const std::string customer = sale.customer;
  s.WaitUntil("the invoice listed", [customer] { return InvoiceRow(customer) >= 0; });
  ps::ClickListRow(s, kFindTransactionsKind, [customer] { return InvoiceRow(customer); }, 1, 2);
  ps::WaitForFrontKind(s, kSalesWindowKind);
  s.StartClock("showing the reversal");
  ps::ChooseMenuCommand(s, kEraseOrReverseCommand);
  s.WaitUntil("the reversal shown", [] { return SalesWindow_State(0).recordMode == kRecordModeReversal; });
  s.StopClock("showing the reversal");
  ps::ClickField(s, kSalesWindowKind, [] { return kSalesNumberField; }, 1);
  TypeOver(s, kReversalNumber);
  ps::Picture(s, "month_reversal.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the reversal");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesWindowKind); }, kDocumentRecordButton);
  s.WaitUntil("the reversal recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the reversal");
  s.Do("note the reversal", [&month, &sale] {
    double total = sale.freight;
    for (const SaleLine& line : sale.lines) {
      const std::string location = *line.location != '\0' ? line.location : month.primaryLocation;
      const double amount = Cents(line.quantity * line.price);
      total += amount;
      month.Post(kSales, kReceivables, amount);
      month.onHand[{line.item->number, location}] += line.quantity;
    }
    const double cost = month.saleCost.at(sale.customer);
    month.Post(kInventory, kCostOfSales, cost);
    month.value[sale.lines.front().item->number] += cost;
    month.Post(kFreightCollected, kReceivables, sale.freight);
    month.Post(kSalesTaxPayable, kReceivables, SalesTax(sale));
    month.owed[sale.customer] -= Cents(total + SalesTax(sale));
  });
  // The window closes, or waits on a new sale, which File > Close Window
  // closes.
  s.WaitUntil("the reversal put away", [] {
    return ps::WindowOfKind(kSalesWindowKind) == nullptr || SalesWindow_State(0).recordMode == kRecordModeNew;
  });
  s.Do("close the sales window when open", [] {
    if (ps::WindowOfKind(kSalesWindowKind) != nullptr) {
      win::PostMessage(FrameWindow, win::WM_COMMAND, kCloseWindowCommand, 0);
    }
  });
  ps::WaitForKindClosed(s, kSalesWindowKind);
  ps::WaitForFrontKind(s, kFindTransactionsKind);
  CloseFrontWindow(s, kFindTransactionsKind);
}

constexpr win::UINT kSettleCreditsCommand = 21104;
constexpr std::int32_t kSettleCreditKind = 32;
constexpr const char* kRefundNumber = "RF000001";

// The settlement window's Record: the one button of its mode shown.
void ClickSettlementRecord(Script& s) {
  s.Do("click the shown Record", [] {
    win::HWND window = ps::WindowOfKind(kSettleCreditKind);
    for (int id = 10; id <= 90; id += 10) {
      win::HWND button = window != nullptr ? win::GetDlgItem(window, id) : nullptr;
      if (button == nullptr || !win::IsWindowVisible(button)) continue;
      const win::RECT r = ps::ScreenRect(button);
      win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      return;
    }
    ADD_FAILURE() << "no Record button shown";
  });
}

// Sales > Settle Credits: the register's credits tab lists the customer's
// credit the reversal left; Pay Refund from the checking account, the
// amount as the window proposes it; Record.
void RefundTheCredit(Script& s, Month& month, const std::string& customer) {
  s.StartClock("opening Settle Credits");
  ps::ChooseMenuCommand(s, kSettleCreditsCommand);
  ps::WaitForFrontKind(s, kSalesRegisterKind);
  s.WaitUntil("the credit listed", [] {
    auto* window = dynamic_cast<RegisterWindow*>(GetKindController(kSalesRegisterKind));
    return window != nullptr && window->RowCount() == 1;
  });
  s.StopClock("opening Settle Credits");
  ClickCell(s, kSalesRegisterKind, 0, kRegisterRow);
  ps::Picture(s, "month_credits.png");
  s.StartClock("opening the refund");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesRegisterKind); }, kDocumentRegisterRefund);
  ps::WaitForFrontKind(s, kSettleCreditKind);
  s.StopClock("opening the refund");
  s.Do("the credit is what the customer is owed", [&month, customer] {
    auto* window = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->ShownText(kRefundAmountField).c_str(), Money(-month.owed.at(customer)).c_str());
  });
  ps::ClickField(s, kSettleCreditKind, [] { return kRefundAccountField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&month] { return month.accounts.at(kChecking); });
  ps::Tab(s);
  ps::ClickField(s, kSettleCreditKind, [] { return kRefundNumberField; }, 1);
  TypeOver(s, kRefundNumber);
  ps::Picture(s, "month_refund.png");
  s.Do("note the count", [&month] { month.journalLines = JournalLines(); });
  s.StartClock("recording the refund");
  ClickSettlementRecord(s);
  s.WaitUntil("the refund recorded", [&month] { return JournalLines() > month.journalLines; });
  s.StopClock("recording the refund");
  s.Do("note the refund", [&month, customer] {
    month.Post(kReceivables, kChecking, -month.owed.at(customer));
    month.owed[customer] = 0;
  });
  s.WaitUntil("the settlement put away", [] { return FindWindowSlot(kSettleCreditKind) < 0; });
  s.WaitUntil("the register empty", [] {
    auto* window = dynamic_cast<RegisterWindow*>(GetKindController(kSalesRegisterKind));
    return window != nullptr && window->RowCount() == 0;
  });
  CloseFrontWindow(s, kSalesRegisterKind);
}

constexpr win::UINT kIndexToReportsCommand = 20701;

// The reports of the list's rows the month looks at, and the accounts each
// one shows by the first digit of their numbers.
struct MonthReport {
  const char* name;
  int row;
  const char* classifications;
  // The line the report closes with, showing the net of the profit and
  // loss accounts; none for the balance sheet and the trial balance.
  const char* profitLine;
};
// Rows of the report list's accounts group, under its first heading.
const MonthReport kBalanceSheet{"balance sheet", 1, "123", nullptr};
const MonthReport kProfitAndLoss{"profit and loss", 2, "456789", "Net Profit (Loss)"};
const MonthReport kTrialBalance{"trial balance", 3, "123456789", nullptr};
const MonthReport* const kMonthReports[] = {&kBalanceSheet, &kProfitAndLoss, &kTrialBalance};

// The amounts a report line shows, without their signs.
std::vector<double> LineAmounts(const std::string& line) {
  std::vector<double> amounts;
  std::string digits;
  bool point = false;
  auto take = [&] {
    if (point && digits.size() > 2) amounts.push_back(std::stod(digits) / 100.0);
    digits.clear();
    point = false;
  };
  for (const char c : line) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      digits += c;
    } else if (c == '.' && !digits.empty() && !point) {
      point = true;
    } else if (c != ',') {
      take();
    }
  }
  take();
  return amounts;
}

// Each account the report shows that the month posted to is on a line of
// its own name with its modelled balance.
void CheckReportLines(const Month& month, const MonthReport& report) {
  const std::vector<std::string>& lines = PreviewLines();
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  for (const auto& [name, number] : month.accounts) {
    if (std::string(report.classifications).find(number.empty() ? '?' : number[0]) == std::string::npos) continue;
    const double balance = Cents(month.balances.count(number) != 0 ? month.balances.at(number) : 0.0);
    if (balance == 0) continue;
    bool shown = false;
    for (const std::string& line : lines) {
      if (line.find(name) == std::string::npos) continue;
      for (const double amount : LineAmounts(line)) shown = shown || Cents(amount) == Cents(std::fabs(balance));
    }
    EXPECT_TRUE(shown) << report.name << ": " << name << " " << balance << "\n" << all;
  }
  if (report.profitLine == nullptr) return;
  // Income less costs and expenses, each balance as the list shows it.
  double profit = 0;
  for (const auto& [number, balance] : month.balances) {
    if (std::string("456789").find(number.empty() ? '?' : number[0]) == std::string::npos) continue;
    profit -= Month::DebitSign(number) * balance;
  }
  const auto profitLine = std::find_if(lines.begin(), lines.end(), [&report](const std::string& line) {
    return line.find(report.profitLine) != std::string::npos;
  });
  ASSERT_NE(profitLine, lines.end()) << report.name << "\n" << all;
  const std::vector<double> amounts = LineAmounts(*profitLine);
  ASSERT_FALSE(amounts.empty()) << *profitLine;
  EXPECT_EQ(Cents(amounts.back()), Cents(std::fabs(profit))) << *profitLine;
}

// Reports > Index to Reports: each report of the month opened from its row
// with a double click; its lines show the model's balances.
void OpenTheReports(Script& s, const Month& month) {
  ps::ChooseMenuCommand(s, kIndexToReportsCommand);
  ps::WaitForFrontKind(s, kReportListKind);
  for (const MonthReport* report : kMonthReports) {
    const int row = report->row;
    s.StartClock(std::string("opening the ") + report->name);
    ps::ClickListRow(s, kReportListKind, [row] { return row; }, 1, 2);
    ps::WaitForFrontKind(s, kReportPreviewKind);
    s.StopClock(std::string("opening the ") + report->name);
    ps::Picture(s, std::string("month_report_") + std::to_string(row) + ".png");
    s.Do("check the report", [&month, report] { CheckReportLines(month, *report); });
    CloseFrontWindow(s, kReportPreviewKind);
    ps::WaitForFrontKind(s, kReportListKind);
  }
  CloseFrontWindow(s, kReportListKind);
}

// The profit and loss from the report list, its Print button, the PDF file
// printer and the file's name typed over the one proposed: the file is
// written.
void PrintTheProfitAndLoss(Script& s, const Month& month) {
  ps::ChooseMenuCommand(s, kIndexToReportsCommand);
  ps::WaitForFrontKind(s, kReportListKind);
  ps::ClickListRow(s, kReportListKind, [] { return kProfitAndLoss.row; }, 1, 2);
  ps::WaitForFrontKind(s, kReportPreviewKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kReportPreviewKind); }, kPreviewPrintButton);
  s.WaitUntil("the Print dialog", [] { return ps::ActiveDialogTitle() == "Print"; });
  ps::Picture(s, "month_print.png");
  ps::ChooseThePdfPrinter(s);
  ps::SaveThePdfFile(s, month.profitAndLossPdf);
  s.WaitUntil("the preview closed, the list in front", [] {
    return FindWindowSlot(kReportPreviewKind) < 0 && FrontWindow() == ps::WindowOfKind(kReportListKind);
  });
  CloseFrontWindow(s, kReportListKind);
}

class MonthTest : public EndToEndTest {};

TEST_F(MonthTest, ASmallBusinesssMonthEndToEnd) {
  Month month;
  month.headerStatement = folder_.Path() + "/statement-header.qif";
  month.tagStatement = folder_.Path() + "/statement-tags.ofx";
  month.backupArchive = folder_.Path() + "/month-end.zip";
  month.profitAndLossPdf = folder_.Path() + "/profit-and-loss.pdf";
  // On a server company a second program watches the first's sales and
  // stock as they are recorded.
  month.watched = std::getenv("ZORV_SERVER_COMPANIES") != nullptr;
  Script first;
  if (month.watched) first.AnswerWhenever(kLockWaitAlert, kRetry);
  ps::StartUpWithoutACompany(first);
  ps::MakeRetailCompany(first, kCompanyName, month.companyFile, "month");
  ConfirmLinkedAccounts(first);
  OpenAndCloseByMenu(first);
  NoteAccounts(first, month);
  AddLocation(first, month);
  SetTheSalesTaxRate(first);
  AddItems(first, month);
  AddCards(first);
  StartTheSecondProgram(first, month, folder_.Path());
  TakeInOpeningStock(first, month);
  ExpectTheSecondProgramShows(first, month);
  CheckBalances(first, month);
  CheckStock(first, month);
  OrderStock(first, month);
  ReceiveTheOrder(first, month);
  ExpectTheSecondProgramShows(first, month);
  CheckFigures(first, month);
  BillTheOrder(first, month);
  CheckFigures(first, month);
  PayTheBill(first, month);
  QuoteThenInvoice(first, month, kFirstSale);
  ExpectTheSecondProgramShows(first, month);
  CheckFigures(first, month);
  SellStock(first, month, kSecondSale);
  ExpectTheSecondProgramShows(first, month);
  CheckFigures(first, month);
  MoveScarves(first, month);
  CountTheBags(first, month);
  ExpectTheSecondProgramShows(first, month);
  CheckFigures(first, month);
  BuildGiftSets(first, month);
  ExpectTheSecondProgramShows(first, month);
  CheckFigures(first, month);
  ReceiveTheRest(first, month, kSecondSale);
  ExpectTheSecondProgramShows(first, month);
  first.Do("stop the second program", [&month] { month.second.reset(); });
  DepositTheReceipts(first, month);
  PayRent(first, month);
  MoveMoney(first, month);
  CheckBalances(first, month);
  ps::VerifyTheFile(first);
  first.StopClock(Script::kSinceStart, "the first start's steps");
  Quit(first);
  EXPECT_EQ(first.Run(""), 0);
  Report(first);
  ASSERT_FALSE(HasFailure()) << first.Done();

  // The month's end, on the file the first start left.
  month.restoredFile =
      folder_.Path() + "/restored/month end/" + std::filesystem::path(month.companyFile).filename().string();
  win::headless::Reset();
  Script second;
  ps::WaitForWindow(second, "the sign-on window", SignOnWindowHandle);
  second.StopClock(Script::kSinceStart, "start-up to sign-on");
  SignOnAgain(second);
  ReconcileChecking(second, month);
  OpenTheReports(second, month);
  PrintTheProfitAndLoss(second, month);
  CheckReconciled(second, month);
  BackUp(second, month);
  SpendOnRent(second, month, kPaidAfterBackup, "Paid after the backup", false);
  RestoreTheBackup(second, month);
  CheckBalances(second, month);
  CheckStock(second, month);
  CheckReconciled(second, month);
  ps::VerifyTheFile(second);
  ReverseTheInvoice(second, month, kSecondSale);
  RefundTheCredit(second, month, kSecondSale.customer);
  CheckBalances(second, month);
  CheckStock(second, month);
  OpenTheReports(second, month);
  second.StopClock(Script::kSinceStart, "the second start's steps");
  Quit(second);
  EXPECT_EQ(second.Run(month.companyFile), 0);
  Report(second);
  ASSERT_FALSE(HasFailure()) << second.Done();
}

}  // namespace
