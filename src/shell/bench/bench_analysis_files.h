// The company files the analysis benchmarks run over, written once as raw
// records in the benchmark's own folder:
// - the ledger: 1,000 accounts (eight classifications of a top header, four
//   headers and 120 detail accounts) and 1,000,000 journal lines spread over
//   the fiscal years 2022 to 2025 (year indexes -2 to 1), the accounts'
//   stored amounts (earlier years, last year's and this year's periods)
//   added up in memory, stored once and rolled up the tree; the first
//   equity account is the current-earnings account, holding the stored
//   years' profit and loss as posting passes it on;
// - the documents: 1,000 customers with 100,000 open sales dated over the
//   last 120 days of 2025, and 50 vendors with 1,000 open bills, the bills
//   in pairs of the same amount on the same vendor.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/dates.h"

// What the ledger's lines add up to, in cents and debit positive, for the
// benchmarks' checks: the asset accounts' lines to the end of years 0 and 1
// and those of year -2 alone; the lines of year -2 by detail account.
struct AnalysisLedger {
  std::vector<std::int32_t> details;
  std::int32_t assetTop = 0;
  std::int64_t assetCentsToYear0 = 0;
  std::int64_t assetCentsToYear1 = 0;
  std::int64_t assetCentsOfYearMinus2 = 0;
  std::int64_t linesOfYearMinus2 = 0;
  // A line of year -2 of each detail account that has one.
  std::map<std::int32_t, std::int32_t> aLineOfYearMinus2;
};

constexpr int kLedgerLines = 1000000;
constexpr int kLedgerAccounts = 1000;

// Writes the chart and the lines into the open company file of 2025.
AnalysisLedger WriteAnalysisLedger();

constexpr int kOpenSales = 100000;
constexpr int kCustomers = 1000;
constexpr int kVendors = 50;
constexpr int kBills = 1000;

struct AnalysisDocuments {
  std::int32_t billBank = 0;
  std::vector<std::int32_t> customers;
  std::vector<std::int32_t> vendors;
  // The bills in pairs: each even one and the odd one after it are of the
  // same vendor and amount.
  std::vector<std::int32_t> bills;
  std::vector<double> billAmounts;
  std::int64_t saleCents = 0;
  std::int32_t aSale = 0;
  DayNumber today = 0;
};

// Writes the accounts a payment posts to, linked, the cards and the open
// documents into the open company file of 2025; today becomes 31 December
// 2025.
AnalysisDocuments WriteAnalysisDocuments();
