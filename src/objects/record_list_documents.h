// The record lists of sales and purchases (record type 15) and of journal
// lines (record type 7) that the transaction windows show: every document of
// a side, the open documents of a card in the payment, settlement and entry
// windows, the analysis views, the registers, the contact log of a card, and
// the lines of the deposit, bank register and electronic-payments windows.
//
// Each window keeps what its list depends on in DocumentListSettings before
// it asks for a build; a list whose window has set nothing builds empty.
// InstallDocumentListCases registers the cases with the build frame.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr std::int16_t kContactLogList = 23;
constexpr std::int16_t kHistoricalSalesList = 24;
constexpr std::int16_t kHistoricalPurchasesList = 25;
constexpr std::int16_t kReconcileList = 28;
constexpr std::int16_t kEverySaleList = 26;
constexpr std::int16_t kEveryPurchaseList = 27;
constexpr std::int16_t kReceivePaymentsList = 30;
constexpr std::int16_t kPayBillsList = 31;
constexpr std::int16_t kSaleCreditsList = 32;
constexpr std::int16_t kPurchaseCreditsList = 33;
constexpr std::int16_t kSaleSettlementList = 34;
constexpr std::int16_t kPurchaseSettlementList = 35;
constexpr std::int16_t kSaleEntryList = 36;
constexpr std::int16_t kPurchaseEntryList = 37;
constexpr std::int16_t kReceivablesList = 38;
constexpr std::int16_t kPayablesList = 39;
constexpr std::int16_t kPriceChangeSalesList = 82;
constexpr std::int16_t kPriceChangePurchasesList = 83;
constexpr std::int16_t kJobSalesList = 84;
constexpr std::int16_t kJobPurchasesList = 85;
constexpr std::int16_t kSalesWithTextList = 128;
constexpr std::int16_t kPurchasesWithTextList = 129;
constexpr std::int16_t kSalesRegisterList = 206;
constexpr std::int16_t kPurchasesRegisterList = 207;
constexpr std::int16_t kDepositList = 208;
constexpr std::int16_t kBankRegisterList = 238;
constexpr std::int16_t kElectronicPaymentsList = 244;
constexpr std::int16_t kFormsBatchList = 45;
constexpr std::int16_t kFormsBatchToSendList = 243;
constexpr std::int16_t kLiabilityPaymentsList = 261;

// Side kinds of a sale or purchase (record type 15, offset 12).
constexpr std::int16_t kSideSale = 22;
constexpr std::int16_t kSidePurchase = 23;

// What the lists depend on, set by the windows that show them. Index 0 of a
// pair is the sales side, 1 the purchases side.
struct DocumentListSettings {
  std::int32_t contactLogCard = 0;
  // Reconcile window.
  std::int32_t reconcileAccount = 0;
  DayNumber statementDate = 0;
  bool reconcileSortOption = false;
  // Bank-statement matching window.
  std::int32_t matchingAccount = 0;
  std::int32_t matchingCurrency = 0;
  // Off for the automatic match, which weighs the candidates in any order.
  bool matchingSorted = true;
  // Price-change window's card (82, 83); job-allocation window's job (84, 85).
  std::int32_t priceChangeCard = 0;
  std::int32_t allocationJob = 0;
  std::int32_t paymentCard[2] = {};
  std::int32_t creditSettlementValue[2] = {};
  std::int32_t settlementCard[2] = {};
  std::int32_t settledDocument[2] = {};
  std::int32_t entryCard[2] = {};  // the card of the entry window's document
  // Historical sales and purchases: mode 0 the cards the window found in
  // its currency, mode 1 the orders, open documents and credits of one card.
  std::int32_t historicalMode[2] = {};
  std::int32_t historicalCard[2] = {};
  std::vector<std::int32_t> historicalCards[2];
  // Receivables and payables analysis: view 0 cards, 1 documents of a card,
  // 2 journal lines of a document.
  std::int32_t analysisView[2] = {};
  std::int32_t analysisCard[2] = {};
  std::int32_t analysisDocument[2] = {};
  bool analysisIncludeStatus4[2] = {};
  // Registers: tab 0 to 6, optional card and date bounds (0: not set).
  std::int32_t registerTab[2] = {};
  bool registerOneCard[2] = {};  // one card's documents: none while no card is chosen
  std::int32_t registerCard[2] = {};
  DayNumber registerFrom[2] = {};
  DayNumber registerTo[2] = {};
  // Prepare bank deposit: mode -1 shows the lines of one entry.
  std::int32_t depositMode = 0;
  std::int32_t depositLine = 0;
  std::int32_t depositAccount = 0;
  DayNumber depositDate = 0;
  bool depositYearEnd = false;
  bool depositSelectionOn = false;
  std::vector<std::int32_t> depositSelection;  // payment method ids
  std::int16_t depositGroup = 0;
  // Bank register.
  std::int32_t bankAccount = 0;
  DayNumber bankStart = 0;
  bool bankStartYearEnd = false;
  DayNumber bankEnd = 0;
  bool bankEndYearEnd = false;
  // The register's lines as its list was last built, each with its signed
  // amount, so that the balances beside them read no line again; or, when
  // every line of the range is listed, only their ids from the index's keys
  // (bankListedByKeys), no line read.
  std::vector<std::int32_t> bankLines;
  std::vector<double> bankAmounts;
  bool bankListedByKeys = false;
  // Electronic payments: with the mode set the lines of one entry.
  bool electronicMode = false;
  std::int32_t electronicLine = 0;
  std::int32_t electronicAccount = 0;
  DayNumber electronicDate = 0;
  bool electronicYearEnd = false;
  std::int32_t electronicKind = 0;
  // Forms batch: its ids (consumed by a build) and the batch object's flag.
  std::vector<std::int32_t> formsBatchIds;
  bool formsBatchFlag = false;
  // Payables window: with the setting on the lines of one entry, else the
  // employee liability lines between its dates; the order value picks the
  // sort.
  bool payablesSetting = false;
  std::int32_t payablesLine = 0;
  DayNumber payablesFrom = 0;
  DayNumber payablesTo = 0;
  std::int32_t payablesOrder = 0;
};

DocumentListSettings& DocumentListSettingsNow();

void InstallDocumentListCases();

// Appends the documents of the card with status 1; for purchases only those
// whose value at 194 is not 4. A status-4 document goes too when keepStatus4.
void AppendCardDocuments(std::int16_t n, bool purchases, std::int32_t card, bool keepStatus4);
// Appends the lines of the given line's journal entry whose line flag is
// set, leaving out restricted kinds.
void AppendEntryLinesWithFlag(std::int16_t n, std::int32_t line);
void AppendRegisterDocuments(std::int16_t n);
void AppendDepositCandidates(std::int16_t n);
void AppendBankRegisterLines(std::int16_t n);
void AppendElectronicPaymentLines(std::int16_t n);
void AppendPayablesEntryLines(std::int16_t n, std::int32_t line);
void AppendEmployeeLiabilityLines(std::int16_t n);
// Deposit grouping of a line's value at 122: group 1 takes values above 2,
// group 2 values below 3; other groups none.
bool ValueInSplitGroup(std::int16_t value, std::int16_t group);
