// Fuzz target of the spend and receive money import's rows: bit 0 of the
// first byte picks Spend Money or Receive Money, bits 1 and 2 how a card
// is identified when a row names none, the rest is a comma file whose
// columns are the bank account, date, ID or check number, memo, line
// account, amount, card record id, amounts before and after tax, job, line
// memo, the tax-inclusive mark, card name, first name, card ID, the first
// address line, payment type, payment method, category, currency and rate,
// the payment texts (fields 27 to 36, 38 to 40, 43 to 46), the tax code and
// the four tax amounts. The file is imported into a company file of fiscal
// year 2025 with a bank, an income and an expense account, the electronic
// payments' clearing account 1-1180, a tax account 1-1300 and the tax codes
// GST (7 %, type 2), VAT (10 %, type 3) and DUT (type 1) linked to it, and
// N-T. Every transaction it
// posts must balance to the cent, with amounts finite, positive and in
// cents, on detail accounts, and an ID number within its 8 characters; no
// more transactions than the file has bytes. An internal error ends the
// input's run and the next one starts on a company file made afresh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "fuzz_company.h"
#include "interchange/fuzz_import_file.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/bank_transaction_import.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/record_importers.h"
#include "ledger/account_tree.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// The field each column of the file feeds, in column order; 0 stands for
// the kind's number field (3 or 4).
constexpr std::int16_t kColumnFields[] = {1,  5,  0,  13, 14, 37, 48, 15, 16, 17, 41, 6,  7,  8,  47, 9,  49,
                                          26, 42, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40,
                                          43, 44, 45, 46, 18, 19, 20, 21, 22};
constexpr std::int32_t kClearingAccountRole = 3;

void MakeTaxCodes() {
  const std::int32_t tax = fuzzcompany::MakeDetailAccount(0, 1300);
  if (tax == 0) __builtin_trap();
  CreateTaxCode("N-T", tax_code::kNoTax);
  const std::tuple<const char*, int, double> codes[] = {{"GST", 2, 7.0}, {"VAT", 3, 10.0}, {"DUT", 1, 5.0}};
  for (const auto& [text, type, rate] : codes) {
    const std::int32_t code = CreateTaxCode(text, static_cast<std::int16_t>(type));
    SetTaxCodeRate(code, rate);
    SetTaxCodeAccount40(code, tax);
    SetTaxCodeAccount44(code, tax);
  }
}

// The top headers and the accounts 1-1100, 4-1000, 6-1000 and the
// clearing account 1-1180.
void MakeChart() {
  if (!BeginUpdate()) __builtin_trap();
  fuzzcompany::MakeTopHeaders();
  for (const auto& [classification, number] : {std::pair{0, 1100}, std::pair{3, 1000}, std::pair{5, 1000}}) {
    if (fuzzcompany::MakeDetailAccount(static_cast<std::int16_t>(classification), number) == 0) __builtin_trap();
  }
  const std::int32_t clearing = fuzzcompany::MakeDetailAccount(0, 1180);
  if (clearing == 0) __builtin_trap();
  SetCompanyLinkedAccount(kClearingAccountRole, clearing);
  MakeTaxCodes();
  EndUpdate();
  RegisterRecordImporters();
  TodayDayNumber = DayNumberOf(2025, 6, 15);
}

std::string FilePath() { return fuzzscratch::File("rows.csv"); }

void MatchColumns(std::int32_t kind) {
  const ImportFieldList list(kind);
  ImportFieldOrder.assign(static_cast<std::size_t>(list.Count()), 0);
  const std::int16_t number = kind == kReceiveMoneyImportKind ? 3 : 4;
  for (std::int32_t p = 1; p <= list.Count(); ++p) {
    for (std::int16_t c = 0; c < static_cast<std::int16_t>(std::size(kColumnFields)); ++c) {
      const std::int16_t field = kColumnFields[c] != 0 ? kColumnFields[c] : number;
      if (list.GetField(p) == field) ImportFieldOrder[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(c + 1);
    }
  }
}

void Require(bool held) {
  if (!held) std::abort();
}

bool IsDetailAccount(std::int32_t id) {
  const std::uint8_t* a = id > 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kSize) : nullptr;
  if (a == nullptr) return false;
  const bool detail = GetField<std::int16_t>(a, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, id);
  return detail;
}

// The highest set id posted so far.
std::int32_t LastSet() {
  const std::uint8_t* r = LastRecord(kRecordTypeJournal, journal::kIndexSet);
  if (r == nullptr) return 0;
  const std::int32_t id = RecordImageId(r);
  const std::int32_t set = GetField<std::int32_t>(r, journal::kSetId);
  ReleaseRecord(kRecordTypeJournal, id);
  return set;
}

// Checks every transaction posted after the given set; answers how many.
std::size_t CheckPostedAfter(std::int32_t lastSet) {
  std::map<std::int32_t, long> balances;
  const std::int32_t from = lastSet + 1;
  std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, reinterpret_cast<const std::uint8_t*>(&from),
                               4, kRelationGreaterOrEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    const double amount = GetField<double>(r, journal::kAmount);
    Require(std::isfinite(amount) && amount >= 0 && std::fabs(amount * 100 - std::round(amount * 100)) < 1e-6);
    const long cents = std::lround(amount * 100);
    balances[GetField<std::int32_t>(r, journal::kSetId)] += journal::IsCredit(r) ? -cents : cents;
    Require(strnlen(reinterpret_cast<const char*>(r + journal::kReference), journal::kReferenceLength) <= 8);
    Require(IsDetailAccount(GetField<std::int32_t>(r, journal::kAccount)));
    ReleaseRecord(kRecordTypeJournal, id);
    r = NextRecord(kRecordTypeJournal, journal::kIndexSet);
  }
  for (const auto& [set, cents] : balances) Require(cents == 0);
  return balances.size();
}

void ImportRows(const std::uint8_t* data, std::size_t size) {
  const std::int32_t lastSet = LastSet();
  ImportRunSettings settings;
  settings.importKind = (data[0] & 1) != 0 ? kReceiveMoneyImportKind : kSpendMoneyImportKind;
  settings.identificationOption = (data[0] >> 1) & 3;
  fuzzimport::ImportCommaFile(FilePath(), data, size, settings, MatchColumns);
  Require(CheckPostedAfter(lastSet) <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 2) fuzzcompany::RunInput(data, size, nullptr, MakeChart, ImportRows);
  return 0;
}
