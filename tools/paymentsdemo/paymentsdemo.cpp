// Writes a company file to try Receive Payments and Pay Bills on a display:
// a small chart with the payment accounts linked, a customer with three
// open invoices (one still inside its early-payment discount days) and a
// credit, and a vendor with two open bills and a debit (to try Settle
// Credits and Settle Returns), the standard payment methods with cards
// charged through the online card service, and electronic payments (an
// electronic clearing account, the payment service on, the vendors' bank
// details, a second vendor named REFUSE with a bill of its own), signed on
// as Administrator without a password:
//   paymentsdemo FILE      then   zorv FILE
// With "currencies" multiple currencies are on as well, with euro checking,
// receivables and payables accounts linked for the euro, a customer in
// euros (Lyon Patisserie: two invoices and a credit booked at 1.05) and a
// vendor in euros (Milan Papers: a bill at 1.05), the euro now at 1.10:
//   paymentsdemo FILE currencies
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "cards/card_creation.h"
#include "cards/payment_details.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/multi_currency.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "shell/program_entry.h"
#include "setup/company_creation.h"
#include "shell/sign_on.h"
#include "trade/sale_purchase_recording.h"

namespace {

const char* const kTopNames[9] = {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses", "",
                                  "Other Income", "Other Expenses"};

void TopHeader(std::int16_t classification) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kHeader, 1);
  const bool credit = classification == 1 || classification == 2 || classification == 3 || classification == 7;
  PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
  PutFieldText(r, account::kName, kTopNames[classification], account::kNameLength);
  ReleaseRecord(kRecordTypeAccount, id);
}

std::int32_t Account(std::int16_t classification, std::int32_t number, const char* name, std::int16_t type = 0) {
  NewAccount f;
  f.classification = classification;
  f.number = number;
  f.type = type;
  f.name = name;
  return Account_CreateRecord(f);
}

std::int32_t Card(std::int32_t typeNumber, const char* name) {
  std::int32_t id = 0;
  if (!BeginUpdate()) return 0;
  CreateCard(&id, typeNumber, name, "", false, false, false);
  EndUpdate();
  return id;
}

// Records an invoice (side 0) or bill (side 1) of the total on the day,
// with early-payment terms of percent in days.
void Document(std::int32_t side, std::int32_t card, std::int32_t account, double total, DayNumber date,
              double percent, std::int16_t days, const TransactionCurrency& currency = TransactionCurrency{}) {
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.IsPurchase = side;
  h.CardId = card;
  h.Date = date;
  h.SourceKind = 26 + side;
  h.DocumentStage = kStageInvoice;
  h.Subtotal = side == 0 ? total : -total;
  h.TermsDiscountPercent = percent;
  h.TermsDiscountDays = days;
  h.TermsBalanceDueDays = 30;
  h.JournalMemoText = side == 0 ? "Sale" : "Purchase";
  std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(side).c_str());
  SalePurchaseLine line;
  line.AccountId = account;
  line.Amount = h.Subtotal;
  line.DescriptionText = side == 0 ? "Catering" : "Paper goods";
  d.lines = {line};
  std::int32_t id = 0;
  SalePurchase_Record(&d, currency, &id);
}

// Inside an update: the account is kept in the currency, the exchange
// account taking its difference in the local one.
void KeepIn(std::int32_t account, std::int32_t currency, std::int32_t exchange) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return;
  PutField<std::int32_t>(r, account::kCurrency, currency);
  PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
  ReleaseRecord(kRecordTypeAccount, account);
}

// Multiple currencies on, euro accounts for the euro's roles, and a
// customer and vendor in euros with documents booked at 1.05; the euro is
// then at 1.10.
void MakeEuroCards(std::int32_t discounts, std::int32_t lateFees, std::int32_t purchaseDiscounts,
                   std::int32_t lateCharges, std::int32_t sales, std::int32_t purchases, DayNumber today) {
  constexpr std::int32_t kExchangeRole = 5;
  if (!BeginUpdate()) return;
  SetCompanyLinkedAccountFlag(kExchangeRole, 1);
  SetCompanyLinkedAccount(kExchangeRole, CreateExchangeAccount());
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  CreateDefaultCurrencies();
  EndUpdate();
  LoadLocalCurrencyId();
  const std::int32_t eur = FindCurrencyByCode("EUR", true);
  const std::int32_t bank = Account(0, 1170, "Euro Checking", 1);
  const std::int32_t bankExchange = Account(0, 1190, "Euro Checking Exchange");
  const std::int32_t receivables = Account(0, 1270, "Euro Receivables", 2);
  const std::int32_t receivablesExchange = Account(0, 1290, "Euro Receivables Exchange");
  const std::int32_t payables = Account(1, 1270, "Euro Payables", 7);
  const std::int32_t payablesExchange = Account(1, 1290, "Euro Payables Exchange");
  if (!BeginUpdate()) return;
  KeepIn(bank, eur, bankExchange);
  KeepIn(receivables, eur, receivablesExchange);
  KeepIn(payables, eur, payablesExchange);
  const struct {
    std::int32_t role;
    std::int32_t account;
  } roles[] = {{6, receivables}, {7, bank},  {10, discounts},        {11, lateFees},
               {12, payables},   {13, bank}, {17, purchaseDiscounts}, {18, lateCharges}};
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, eur, currency::kFlags + 2);
  if (r != nullptr) {
    for (const auto& role : roles) PutField<std::int32_t>(r, currency::kAccounts + 4 * (role.role - 6), role.account);
    PutField<double>(r, currency::kRate, 1.05);
    ReleaseRecord(kRecordTypeCurrency, eur);
  }
  EndUpdate();
  FlushCurrencyCache();
  const std::int32_t customer = Card(1, "Lyon Patisserie");
  const std::int32_t vendor = Card(2, "Milan Papers");
  if (!BeginUpdate()) return;
  for (const std::int32_t card : {customer, vendor}) {
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, card, card::kSize), card::kCurrency, eur);
    ReleaseRecord(kRecordTypeCard, card);
  }
  EndUpdate();
  TransactionCurrency booked;
  booked.currency = eur;
  booked.rate = 1.05;
  Document(0, customer, sales, 500, today - 10, 0, 0, booked);
  Document(0, customer, sales, 300, today - 4, 2, 10, booked);
  Document(0, customer, sales, -80, today - 3, 0, 0, booked);
  Document(1, vendor, purchases, 240, today - 6, 0, 0, booked);
  if (!BeginUpdate()) return;
  r = UseRecordAtLeast(kRecordTypeCurrency, eur, currency::kFlags + 2);
  if (r != nullptr) {
    PutField<double>(r, currency::kRate, 1.10);
    ReleaseRecord(kRecordTypeCurrency, eur);
  }
  EndUpdate();
  FlushCurrencyCache();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc > 2 ? argv[2] : "";
  if (argc < 2 || (argc > 2 && option != "currencies")) {
    std::fprintf(stderr, "usage: paymentsdemo FILE [currencies]\n");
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
  const int year = local.tm_year + 1900;
  const int month = local.tm_mon + 1;
  const int day = local.tm_mday;
  CreateCompanyRecord(12, static_cast<std::int16_t>(year));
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
  const std::int32_t bank = Account(0, 1100, "Checking Account", 1);
  const std::int32_t undeposited = Account(0, 1150, "Undeposited Funds");
  const std::int32_t receivables = Account(0, 1200, "Accounts Receivable", 2);
  const std::int32_t payables = Account(1, 1200, "Accounts Payable", 7);
  Account(2, 1000, "Owner's Capital");
  const std::int32_t sales = Account(3, 1000, "Catering Sales");
  const std::int32_t discounts = Account(3, 3000, "Sales Discounts");
  const std::int32_t lateFees = Account(3, 4000, "Late Fees Collected");
  const std::int32_t purchases = Account(4, 1000, "Purchases");
  const std::int32_t purchaseDiscounts = Account(4, 2000, "Purchase Discounts");
  const std::int32_t lateCharges = Account(5, 1000, "Late Charges Paid");
  const std::int32_t clearing = Account(0, 1160, "Electronic Clearing", 1);
  if (!BeginUpdate()) return 1;
  const struct {
    std::int32_t role;
    std::int32_t account;
  } links[] = {{4, undeposited}, {6, receivables}, {7, bank},       {10, discounts},        {11, lateFees},
               {12, payables},   {13, bank},        {17, purchaseDiscounts}, {18, lateCharges},
               {3, clearing}};
  for (const auto& link : links) SetCompanyLinkedAccount(link.role, link.account);
  // The standard payment methods, and cards charged through the online
  // card service (ZORV.INI in the settings folder names its host).
  CreateDefaultListEntries();
  SetPreferenceFlag(955, 1);
  SetPreferenceFlag(956, 1);
  // Electronic payments leave the checking account through the service.
  SetPreferenceFlag(958, 1);
  SetCompanyLong(628, 967, bank);
  // The cards' sales and purchases typed in the windows bear no tax.
  const std::int32_t notTaxable = CreateTaxCode("N-T", 4);
  EndUpdate();
  const std::int32_t customer = Card(1, "Riverside Bakery");
  const std::int32_t vendor = Card(2, "Summit Paper Supply");
  if (!BeginUpdate()) return 1;
  for (const std::int32_t card : {customer, vendor}) {
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, card, card::kSize), card::kTaxCode, notTaxable);
    ReleaseRecord(kRecordTypeCard, card);
  }
  EndUpdate();
  const std::int32_t refusing = Card(2, "REFUSE");
  for (const std::int32_t payee : {vendor, refusing}) {
    Card_StorePaymentText(payee, card::kItemBankRouting, 111, "021000021");
    Card_StorePaymentText(payee, card::kItemBankAccount, 91, "4455667788");
  }
  const DayNumber today = DayNumberOf(year, month, day);
  Document(0, customer, sales, 1200, today - 40, 0, 0);
  Document(0, customer, sales, 850, today - 5, 2, 10);
  Document(0, customer, sales, 640, today - 2, 0, 0);
  Document(1, vendor, purchases, 420, today - 20, 0, 0);
  Document(1, vendor, purchases, 315.5, today - 3, 1, 10);
  Document(0, customer, sales, -150, today - 1, 0, 0);
  Document(1, vendor, purchases, -60, today - 1, 0, 0);
  Document(1, refusing, purchases, 99.95, today - 2, 0, 0);
  if (option == "currencies") MakeEuroCards(discounts, lateFees, purchaseDiscounts, lateCharges, sales, purchases, today);
  CloseCompanyFile();
  ExitDataEngine();
  std::printf("%s\n", path.c_str());
  return 0;
}
