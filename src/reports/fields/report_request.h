// The request of the report being run: the one block that names the report,
// its dates, periods, selections and options. The computed fields only read
// it (the period-column fields also set the period range); the report engine
// fills it (reports/engine/request_report.h).
//
// A request owns its filter slots' ids as values: copying a request copies
// them, and clearing or dropping one frees them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr std::int32_t kFilterSlotCount = 11;

// Where a report's output goes.
enum ReportDestination : std::int32_t {
  kDestinationScreen = 0,
  kDestinationPrinter = 1,
  kDestinationText = 2,
  kDestinationTabs = 3,
  kDestinationCommas = 4,
  kDestinationHtml = 5,
  kDestinationSpreadsheet = 6,
  kDestinationWordProcessor = 7,
  kDestinationPdf = 8,
};

constexpr std::int32_t kThisYearBudgets = 1;

struct ReportRequest {
  std::int32_t destination = 0;
  std::int32_t reportId = 0;
  std::int32_t listNumber = 0;
  std::int32_t reportSubKey = 0;
  // How amounts find their currency: 1 no look-up, 0 and 2 the record's.
  std::int32_t reportClass = 0;
  // Keep the data file locked for the whole run.
  std::int32_t checkOption509 = 0;
  // Amounts in whole units.
  std::int32_t checkOption506 = 0;
  // Start each outermost group on a new page when its sort level asks.
  std::int32_t checkOption504 = 0;
  // The dates are chosen as fiscal periods; the period field repeats once
  // per period.
  std::int32_t usePeriods = 0;
  // The report's choice (item number - 1 of its mode pop-up: a status, a
  // journal or card kind, as each list says) and its second choice (of its
  // year pop-up; elsewhere a side, a sort or a layout, as each list says).
  std::int32_t reportMode = 0;
  // 1 the current year, 2 the previous, 0 none.
  std::int32_t yearChoice = 0;
  DayNumber secondFromDate = 0;
  DayNumber secondToDate = 0;
  // The year of the second range: 1 current fiscal year, 0 previous.
  std::int32_t secondFiscalYear = 1;
  // 1 the current payroll year, 0 the previous.
  std::int32_t payrollYearChoice = 0;
  // Record ids chosen for each filter slot, 0 to 10.
  std::vector<std::int32_t> filterSlots[kFilterSlotCount];
  std::int32_t includeZeroRows = 0;
  std::int32_t auxiliaryFlag = 0;
  std::int32_t jobDetailOff = 0;
  DayNumber fromDate = 0;
  DayNumber toDate = 0;
  std::int32_t fromAdjustment = 0;
  std::int32_t toAdjustment = 0;
  // The second choice word: the kind a report groups or analyses by, and
  // for the open sales and purchases reports 0 open, 1 orders, 2 both,
  // from which their report mode follows.
  std::int32_t reportChoice2 = 0;
  std::int32_t costChoice = 0;
  std::int32_t dateColumn = 0;
  std::int32_t rowSource = 0;
  std::int32_t accountLevel = 0;
  std::int32_t firstPeriod = 1;
  std::int32_t lastPeriod = 12;
  std::int32_t ledgerSide = 0;
  std::int32_t variant = 0;
  // 0 the previous fiscal year, 1 the current one, 2 the next.
  std::int32_t fiscalYear = 1;
  std::int32_t dateOption = 0;
  std::int32_t catalogueIndex = 0;
  // The tax code whose journal records the tax summary is gathering.
  std::int32_t currentTaxCode = 0;
  std::int32_t reportNumber = 0;
  DayNumber asOfDate = 0;
  std::int32_t asOfAdjustment = 0;
  std::int32_t statusOnly = 0;
  std::int32_t altLabels = 0;
  std::int32_t cardKind = 0;
  // 0 transaction currency, 1 local currency only, 2 account currency.
  std::int32_t currencyMode = 0;
  // Set: the report leaves the custom lists aside.
  std::int32_t customFieldsOff = 0;
  // The letters of an alphabetic range (bit 0 of the first byte is A); the
  // card lists read them as the identifiers a card must carry.
  std::array<std::uint8_t, 4> rangeCode{};
  // Whose custom lists the entries are (1 items, 2 customers, 3 vendors,
  // 4 employees) and the chosen entry of each of the three (0 any).
  std::int32_t customListOwner = 0;
  std::int32_t customListEntries[3] = {};
  // The budgets the statements read: 1 (kThisYearBudgets) this year's,
  // any other next year's; 2 also heads the budget reports a year on.
  std::int32_t groupingStyle = 0;
  std::int32_t showReferences = 0;
  std::int32_t asOfFlag = 0;
  std::int32_t levelShiftFlag = 0;
  // Two short texts of the request; only whether they are empty matters.
  char selectionTextA[8] = {};
  char selectionTextB[8] = {};
  // A copy of the catalogue sub-key for the lists that read it.
  std::int32_t listSubKey = 0;
  // 1 while the first text filter holds a pattern rather than one record;
  // the pattern, with the many-characters and one-character wildcards.
  std::int32_t textFilterPattern = 0;
  char patternText[40] = {};
  // Two further dates some reports ask for, each with whether it is asked.
  std::int32_t extraDate1Set = 0;
  DayNumber extraDate1 = 0;
  std::int32_t extraDate2Set = 0;
  DayNumber extraDate2 = 0;
  // A from-to range of texts, one of amounts and one of numbers.
  char rangeFromText[10] = {};
  char rangeToText[11] = {};
  double rangeFromAmount = 0;
  double rangeToAmount = 0;
  char numberFromText[10] = {};
  char numberToText[10] = {};
  char shortText1[22] = {};
  char shortText2[22] = {};
  // Three amounts a report may ask for, each at most 999999.99.
  double amount1 = 0;
  double amount2 = 0;
  double amount3 = 0;
  // The transaction filter: a memo text, a currency (0 all currencies) and
  // a choice word; the amount range above serves it too.
  char filterMemo[256] = {};
  std::int32_t filterCurrency = 0;
  std::int32_t filterChoice = 0;
  // Report 347 runs as its variant, which filters like find transactions.
  std::int32_t variantOf347 = 0;
  // What the tax exception reports examine: sales and purchases, and the
  // journal lines of the sales (4), purchases (3) and general (0) journals.
  std::int32_t taxSalesPart = 1;
  std::int32_t taxPurchasesPart = 1;
  std::int32_t taxJournal4Part = 1;
  std::int32_t taxJournal3Part = 1;
  std::int32_t taxJournal0Part = 1;
  // The side of the wrong tax amounts list: 1 purchases, otherwise sales.
  std::int32_t reportChoice5 = 0;

  bool operator==(const ReportRequest&) const = default;
};

extern ReportRequest CurrentReportRequest;
