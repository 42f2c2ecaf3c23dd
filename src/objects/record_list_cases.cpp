// The record list cases of accounts, cards, jobs, tax codes, currencies,
// list entries and users (record_list_cases.h). Most lists are one key group
// of lookup_keys.h walked on keys alone; the chart views walk subtrees of
// the account index that orders accounts by classification, number and
// level; the job trees, chains and tax code components have walkers here.
#include "objects/record_list_cases.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/engine_errors.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/card_updates.h"
#include "objects/lookup_keys.h"
#include "objects/record_list_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/tax_codes.h"
#include "objects/transaction_lines.h"
#include "objects/user_restrictions.h"

namespace {

constexpr std::int16_t kAccountChartIndex = 2;  // classification, number, level
constexpr std::int16_t kDetailDescriptor = 1;
constexpr std::int32_t kShortKind = 4;  // a 16-bit descriptor value
constexpr int kClassificationCount = 9;
constexpr std::int16_t kTaxComponentType = 36;
constexpr int kComponentKeyOffset = 8;
constexpr std::int16_t kJobIndexOfAll = 6;
constexpr int kJobIndexSixFlagOffset = 32;
constexpr int kCompanyFlaggedDateOffset = 316;
constexpr std::int32_t kEntryNextOffset = kListEntryFirstLinkOffset;
constexpr std::int32_t kNumberedChoices = 19;  // list 245
constexpr std::int16_t kJobNameIndex = 2;
constexpr std::int32_t kCardKindBase = 14;  // tab t shows card kind 14 + t
constexpr std::int16_t kCardsByNameIndex = 2;
constexpr std::int16_t kCardsOfKindByNameIndex = 4;
constexpr std::int32_t kLinkedAccountRole = 2;
constexpr std::int32_t kFlaggedValueOffset = 488;
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kSlipsByCustomer = 2;  // a word, the customer, ...
constexpr std::int16_t kRecordTypeItemLocation = 42;
constexpr std::int16_t kItemLocationsByItem = 2;

TaxCodeSource taxComponentsSource = nullptr;

// --- Key-group lists -----------------------------------------------------

void KeyGroupCase(std::int16_t n) {
  LookupKeyGroup group;
  if (GetLookupKeyGroup(n, &group)) AppendLookupKeyGroup(n, group);
}

// --- Account chart subtrees ----------------------------------------------

void AppendClassSubtree(std::int16_t n, std::int16_t classification) {
  const std::int32_t start = GetAccountByClassKey(classification);
  if (start != 0) AppendRecordsFromIndex(n, account::kLevel, kRecordTypeAccount, kAccountChartIndex, start);
}

void AppendSubtreeFrom(std::int16_t n, std::int32_t start) {
  if (start != 0) AppendRecordsFromIndex(n, account::kLevel, kRecordTypeAccount, kAccountChartIndex, start);
}

void RequireDetailAccounts() {
  const std::int16_t one = 1;
  std::uint8_t operand[8] = {};
  std::memcpy(operand, &one, 2);
  SetFieldDescriptor(kDetailDescriptor, kRecordTypeAccount, -1, account::kDetail, 0, kShortKind);
  SetFieldCriterion(0, kDetailDescriptor, kEqual, operand);
  SetCriteriaCount(1);
}

// Lists 9, 73 and 380: the part of the chart of the classification they
// were handed.
void ChartListCase(std::int16_t n) {
  const std::int16_t classification = GetChartListClassification(n);
  if (classification >= 0 && classification < kClassificationCount) AppendClassSubtree(n, classification);
}

void DetailAccountsOfChartCase(std::int16_t n) {
  RequireDetailAccounts();
  AppendSubtreeFrom(n, GetFirstAccountKey0());
  AppendSubtreeFrom(n, GetFirstAccountKey3());
}

void DetailAccountsFromClass3Case(std::int16_t n) {
  RequireDetailAccounts();
  AppendSubtreeFrom(n, GetFirstAccountKey3());
}

void WholeChartCase(std::int16_t n) {
  for (std::int16_t k = 0; k < kClassificationCount; ++k) AppendClassSubtree(n, k);
}

// The accounts list shows every classification but 6 on its first tab.
void AccountsListCase(std::int16_t n) {
  for (const std::int16_t k : {0, 1, 2, 3, 4, 5, 7, 8}) AppendClassSubtree(n, k);
}

// The profit-and-loss classifications (the balance-sheet flag is clear).
void PeriodAccountsCase(std::int16_t n) {
  for (const std::int16_t k : {3, 4, 5, 7, 8}) AppendClassSubtree(n, k);
}

void DetailAccountsInCurrencyCase(std::int16_t n) {
  if (IsMultiCurrencyEnabled()) {
    KeyGroupCase(n);
  } else {
    DetailAccountsOfChartCase(n);
  }
}

// Detail accounts by classification, each classification opened by its
// marker; linked account 2 left out. Classifications 3 to 8 only while the
// fiscal year began before the company's flagged date.
void ClassMarkedAccountsCase(std::int16_t n) {
  const std::int32_t excluded = GetLinkedAccount(kLinkedAccountRole, 0);
  const auto yearStart = static_cast<std::uint32_t>(GetFiscalYearStartDate(0));
  const auto flagged = static_cast<std::uint32_t>(GetCompanyLong(kCompanyFlaggedDateOffset));
  const int classes = yearStart < flagged ? kClassificationCount : 3;
  for (std::int16_t k = 0; k < classes; ++k) {
    std::uint8_t prefix[8] = {};
    const std::int16_t level = 1;
    std::memcpy(prefix, &k, 2);
    std::memcpy(prefix + 6, &level, 2);
    bool marked = false;
    std::uint8_t* record = FindRecord(kRecordTypeAccount, kAccountChartIndex, prefix, 8, kRelationGreaterOrEqual);
    while (record != nullptr && GetField<std::int16_t>(record, account::kClassification) == k) {
      const std::int32_t id = RecordImageId(record);
      const bool detail = GetField<std::int16_t>(record, account::kDetail) != 0;
      ReleaseRecord(kRecordTypeAccount, id);
      if (detail) {
        if (!marked) AppendToRecordList(n, -(k + 1));
        marked = true;
        if (id != excluded) AppendToRecordList(n, id);
      }
      record = NextRecord(kRecordTypeAccount, kAccountChartIndex);
    }
    if (record != nullptr) ReleaseRecord(kRecordTypeAccount, RecordImageId(record));
  }
}

// Detail accounts that are banking accounts or carry the value at 488.
void BankingOrFlaggedAccountsCase(std::int16_t n) {
  const std::int16_t one = 1;
  std::uint8_t prefix[2];
  std::memcpy(prefix, &one, 2);
  std::uint8_t* record = FindRecord(kRecordTypeAccount, 5, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool take = GetField<std::int16_t>(record, account::kBanking) != 0 ||
                      GetField<std::int32_t>(record, kFlaggedValueOffset) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    if (take) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeAccount, 5, prefix, 2, kRelationEqual);
  }
}

// --- Cards ---------------------------------------------------------------

// The cards list: the tab's card kind (the window's selection), or every
// card by name.
void CardsListCase(std::int16_t n) {
  const std::int32_t tab = ListBuildSelector();
  if (tab >= 1 && tab <= 4) {
    const auto kind = static_cast<std::int16_t>(kCardKindBase + tab);
    AppendRecordsByKey(n, kRecordTypeCard, kCardsOfKindByNameIndex, reinterpret_cast<const std::uint8_t*>(&kind), 2,
                       true, false);
    return;
  }
  AppendRecordsByKey(n, kRecordTypeCard, kCardsByNameIndex, nullptr, 0, true, false);
}

// Active employees, by name or card id as the preference says.
void ActiveEmployeesCase(std::int16_t n) {
  const auto order = static_cast<std::int16_t>(GetPreferenceValue(kPrefCardsById) != 0 ? 1 : 0);
  AppendCardsOfKindFiltered(n, card::kEmployee, true, false, -1, order);
}

// Customers with at least one activity slip, found on the slips' key alone.
void CustomersWithSlipsCase(std::int16_t n) {
  const std::int16_t customer = kCardKindBase + 1;
  std::uint8_t* record = FindRecord(kRecordTypeCard, kCardsOfKindByNameIndex,
                                    reinterpret_cast<const std::uint8_t*>(&customer), 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    ReleaseRecord(kRecordTypeCard, id);
    std::uint8_t slipKey[6] = {};
    std::memcpy(slipKey + 2, &id, 4);
    if (GetRecordRefByKey(kRecordTypeSlip, kSlipsByCustomer, slipKey, 6, kRelationEqual) != 0) {
      AppendToRecordList(n, id);
    }
    record = NextMatchingRecord(kRecordTypeCard, kCardsOfKindByNameIndex,
                                reinterpret_cast<const std::uint8_t*>(&customer), 2, kRelationEqual);
  }
}

// --- Accounts by index ---------------------------------------------------

// Every detail account of the classification by the name-or-number
// preference, currency counterparts left out.
void DetailAccountsOfClassCase(std::int16_t n, std::int16_t classification) {
  AppendAccountsByIndex(n, false, true, GetPreferenceValue(kPrefAccountsByName) != 0, classification, true);
}

// --- Account lookups by name within classification -------------------------

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) != 0; }

// The key group of another list walked into list n: its currency test
// takes list n's currency.
void KeyGroupOfList(std::int16_t n, std::int16_t groupOf) {
  LookupKeyGroup group;
  if (GetLookupKeyGroup(groupOf, &group)) AppendLookupKeyGroup(n, group);
}

constexpr std::int16_t kActiveDetailByNumber = 150;
constexpr std::int16_t kActiveBankingByNumber = 151;
constexpr std::int16_t kActiveDetailInCurrency = 159;
constexpr std::int16_t kActiveBankingInCurrency = 160;
constexpr std::int16_t kLocalOnlyBankingList = 253;

void ActiveDetailAccountsCase(std::int16_t n) {
  if (AccountsByName()) {
    AppendAccountsByNameFiltered(n, {true, true, false, false, 0});
  } else {
    KeyGroupOfList(n, kActiveDetailByNumber);
  }
}

void ActiveBankingAccountsCase(std::int16_t n) {
  if (AccountsByName()) {
    AppendAccountsByNameFiltered(n, {true, true, true, false, 0});
  } else {
    KeyGroupOfList(n, kActiveBankingByNumber);
  }
}

// By name: the local accounts, or those of the list's currency and the
// local ones. By number: the list's currency while multiple currencies are
// on.
void DetailAccountsInListCurrencyCase(std::int16_t n) {
  const std::int32_t currency = GetAccountListCurrency(n);
  if (AccountsByName()) {
    AppendAccountsByNameFiltered(n, {true, true, false, currency == 0, currency});
  } else {
    KeyGroupOfList(n, IsMultiCurrencyEnabled() ? kActiveDetailInCurrency : kActiveDetailByNumber);
  }
}

// List 253 keeps to the local currency whatever the list's currency.
void BankingAccountsInListCurrencyCase(std::int16_t n) {
  const std::int32_t currency = GetAccountListCurrency(n);
  if (AccountsByName()) {
    const bool localOnly = n == kLocalOnlyBankingList || currency == 0;
    AppendAccountsByNameFiltered(n, {true, true, true, localOnly, currency});
  } else {
    KeyGroupOfList(n, IsMultiCurrencyEnabled() ? kActiveBankingInCurrency : kActiveBankingByNumber);
  }
}

void CurrencyLinkedAccountsCase(std::int16_t n, bool activeOnly, bool followPreference) {
  if (IsMultiCurrencyEnabled()) AppendCurrencyLinkedAccounts(n, activeOnly, followPreference && AccountsByName());
}

void AccountsOfCurrenciesCase(std::int16_t n) {
  if (!IsMultiCurrencyEnabled()) return;
  if (AccountsByName()) {
    AppendAccountsUsedByCurrencies(n);
  } else {
    AppendCurrencyLinkedAccounts(n, true, false);
  }
}

// --- The card information window's pages ---------------------------------

constexpr std::int16_t kContactLogsByCardDate = contact_log::kIndexCardDate;  // card, date, recontact date
constexpr std::int16_t kJobsByCustomer = 4;                                  // customer, number
constexpr std::int16_t kContactLogKind = 43;
constexpr std::int16_t kEmployeeFeature = 31;
constexpr std::uint64_t kHundredPercentBits = 0x4059000000000000;

CardPageLists cardPages;

bool ContactLogBarred(std::int32_t card) {
  if (IsContactLogRestricted(kContactLogKind)) return true;
  const std::uint8_t* record = UseRecord(kRecordTypeCard, card);
  if (record == nullptr) return true;
  const bool employee = GetField<std::int16_t>(record, card::kType) == card::kEmployee;
  ReleaseRecord(kRecordTypeCard, card);
  return employee && IsFeatureRestricted(kEmployeeFeature);
}

// From the last entry of the card dated on or before the end date back to
// the start date, on the keys alone.
void CardContactsCase(std::int16_t n) {
  const CardPageLists& p = cardPages;
  if (p.card == 0 || p.contactsTo < p.contactsFrom || ContactLogBarred(p.card)) return;
  std::uint8_t last[8];
  std::memcpy(last, &p.card, 4);
  std::memcpy(last + 4, &p.contactsTo, 4);
  const std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t found = FindLastKeyMatch(kRecordTypeContactLog, kContactLogsByCardDate, flags, last, 8,
                                        kRelationLessOrEqual, key, &length, nullptr);
  while (found != 0) {
    std::int32_t card;
    DayNumber date;
    std::memcpy(&card, key, 4);
    std::memcpy(&date, key + 4, 4);
    if (card != p.card || date < p.contactsFrom) return;
    std::int32_t id = 0;
    if (KeyBufferRecordId(kRecordTypeContactLog, kContactLogsByCardDate, key, &id) != 0 && id != 0) {
      AppendToRecordList(n, id);
    }
    length = kKeyBufferSize;
    found = FindPrevKeyMatch(kRecordTypeContactLog, kContactLogsByCardDate, flags, last, 4, kRelationEqual, key,
                             &length, nullptr);
  }
}

// The card's jobs by number: all of them from the keys, or those whose
// percent complete is (tab 1) or is not (tab 0) exactly 100.
void CardJobsCase(std::int16_t n) {
  const CardPageLists& p = cardPages;
  if (p.card == 0) return;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &p.card, 4);
  if (p.jobsTab == kAllJobsTab) {
    AppendRecordsByKey(n, kRecordTypeJob, kJobsByCustomer, prefix, 4, true, false);
    return;
  }
  if (p.jobsTab != kOpenJobsTab && p.jobsTab != kCompleteJobsTab) return;
  std::uint8_t* record = FindRecord(kRecordTypeJob, kJobsByCustomer, prefix, 4, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool complete = GetField<std::uint64_t>(record, job::kPercent) == kHundredPercentBits;
    ReleaseRecord(kRecordTypeJob, id);
    if (complete == (p.jobsTab == kCompleteJobsTab)) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeJob, kJobsByCustomer, prefix, 4, kRelationEqual);
  }
}

// --- Locations and item locations ----------------------------------------

void EveryLocationCase(std::int16_t n) { AppendLocations(n, false, false); }

void EveryItemLocationCase(std::int16_t n) {
  AppendRecordsByKey(n, kRecordTypeItemLocation, kItemLocationsByItem, nullptr, 0, true, false);
}

// --- Jobs ----------------------------------------------------------------

// Jobs and categories share record type 13 and every one of its indexes:
// a job list leaves the categories out, a category list keeps only them.
constexpr std::int16_t kCategoryRecordKind = 128;

void KeepRecordsWhereCategoryIs(std::int16_t n, bool category) {
  std::vector<std::int32_t> kept;
  const std::int32_t count = RecordListCount(n);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = RecordListBlock(n)[i];
    const std::uint8_t* r = UseRecord(kRecordTypeJob, id);
    if (r == nullptr) continue;
    const bool isCategory = RecordImageKind(r) == kCategoryRecordKind;
    ReleaseRecord(kRecordTypeJob, id);
    if (isCategory == category) kept.push_back(id);
  }
  if (static_cast<std::int32_t>(kept.size()) != count) {
    SetRecordListFromArray(kept.data(), static_cast<std::int32_t>(kept.size()), n);
  }
}

template <RecordListCase build>
void JobsOnly(std::int16_t n) {
  build(n);
  KeepRecordsWhereCategoryIs(n, false);
}

void EveryJobCase(std::int16_t n) { AppendRecordsByKey(n, kRecordTypeJob, kJobNameIndex, nullptr, 0, true, false); }

CategoryListFilter categoryFilter = nullptr;
JobListFilter jobFilter = nullptr;

// Jobs share index 6 with the categories: only records of the category
// kind are listed.
void CategoriesCase(std::int16_t n) {
  constexpr std::int16_t kCategoryKind = 128;
  std::int32_t previous = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeJob, kJobIndexOfAll); id != 0 && id != previous;
       id = NextRecordId(kRecordTypeJob, kJobIndexOfAll)) {
    previous = id;
    const std::uint8_t* r = UseRecord(kRecordTypeJob, id);
    if (r == nullptr) continue;
    const bool category = RecordImageKind(r) == kCategoryKind;
    ReleaseRecord(kRecordTypeJob, id);
    if (category && (categoryFilter == nullptr || categoryFilter(id))) AppendToRecordList(n, id);
  }
}

// The keys of job index 6 whose word before the record id is 0.
void UnflaggedJobsCase(std::int16_t n) {
  const std::int16_t flags = kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  std::int32_t found = FirstKey(kRecordTypeJob, kJobIndexOfAll, flags, key, &length, &position);
  while (found != 0) {
    std::int16_t flag;
    std::memcpy(&flag, key + kJobIndexSixFlagOffset, 2);
    std::int32_t id = 0;
    if (flag == 0 && KeyBufferRecordId(kRecordTypeJob, kJobIndexOfAll, key, &id) != 0) AppendToRecordList(n, id);
    length = kKeyBufferSize;
    found = NextKey(kRecordTypeJob, kJobIndexOfAll, flags, key, &length, &position);
  }
}

void ActiveHeaderJobTreeCase(std::int16_t n) { AppendJobTree(n, 0, true, true, nullptr); }
void JobTreeCase(std::int16_t n) { AppendJobTree(n, 0, false, false, jobFilter); }
void ActiveJobTreeCase(std::int16_t n) { AppendJobTree(n, 0, false, true, nullptr); }

void ActiveCategoriesCase(std::int16_t n) {
  UnflaggedJobsCase(n);
  KeepRecordsWhereCategoryIs(n, true);
}

// --- Tax codes -----------------------------------------------------------

void TaxCodesOfTypeCase(std::int16_t n, bool leaveOutType1) {
  const std::int16_t flags = kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  std::int32_t found = FirstKey(kRecordTypeTaxCode, 2, flags, key, &length, &position);
  while (found != 0) {
    std::int32_t id = 0;
    KeyBufferRecordId(kRecordTypeTaxCode, 2, key, &id);
    const std::int16_t type = id != 0 ? GetTaxCodeType(id) : 0;
    if (type != 0 && !(leaveOutType1 && type == 1)) AppendToRecordList(n, id);
    length = kKeyBufferSize;
    found = NextKey(kRecordTypeTaxCode, 2, flags, key, &length, &position);
  }
}

void TaxComponentsCase(std::int16_t n) {
  if (taxComponentsSource != nullptr) AppendTaxCodeComponents(n, taxComponentsSource());
}

// --- List entries and numbered choices -----------------------------------

void ChainACase(std::int16_t n) { AppendListEntryChain(n, GetCompanyLong(kCompanyList1LastOffset)); }
void ChainBCase(std::int16_t n) { AppendListEntryChain(n, GetCompanyLong(kCompanyList2LastOffset)); }
void ChainCCase(std::int16_t n) { AppendListEntryChain(n, GetCompanyLong(kCompanyList3LastOffset)); }

std::int32_t infoListsTab = 0;

void InfoListsCase(std::int16_t n) {
  constexpr std::int16_t kTabLists[] = {66, 67, 200, 202};
  if (infoListsTab <= 0 || infoListsTab > 3) {
    ChainACase(n);
    return;
  }
  LookupKeyGroup group;
  if (GetLookupKeyGroup(kTabLists[infoListsTab], &group)) AppendLookupKeyGroup(n, group);
}

void NumberedChoicesCase(std::int16_t n) {
  for (std::int32_t i = 1; i <= kNumberedChoices; ++i) AppendToRecordList(n, i);
}

void ReportDamagedChain() {
  ParamText("20", "", "", "");
  ShowAlert(kDamagedFileAlert, 0);
  ProgramFailureFlag = 1;
}

struct CaseRange {
  std::int16_t first;
  std::int16_t last;
  RecordListCase build;
};

// Lists that are one key group each.
constexpr CaseRange kKeyGroupLists[] = {
    {1, 8, KeyGroupCase},     {134, 134, KeyGroupCase}, {136, 136, KeyGroupCase}, {142, 145, KeyGroupCase},
    {167, 168, KeyGroupCase}, {241, 242, KeyGroupCase}, {300, 300, KeyGroupCase}, {11, 11, KeyGroupCase},   {17, 21, KeyGroupCase},   {47, 47, KeyGroupCase},   {67, 67, KeyGroupCase},
    {80, 80, KeyGroupCase},   {89, 89, KeyGroupCase},   {91, 105, KeyGroupCase},  {112, 113, KeyGroupCase},
    {115, 126, KeyGroupCase}, {132, 132, KeyGroupCase}, {139, 139, KeyGroupCase}, {150, 166, KeyGroupCase},
    {170, 178, KeyGroupCase}, {179, 184, KeyGroupCase}, {196, 202, KeyGroupCase}, {211, 215, KeyGroupCase},
    {217, 227, KeyGroupCase}, {229, 235, KeyGroupCase}, {266, 267, KeyGroupCase},
};

// Lists with a build of their own.
constexpr CaseRange kOwnCases[] = {
    {9, 9, ChartListCase},
    {73, 73, ChartListCase},
    {380, 380, ChartListCase},
    {204, 204, CardContactsCase},
    {205, 205, CardJobsCase},
    {10, 10, DetailAccountsOfChartCase},
    {12, 12, BankingOrFlaggedAccountsCase},
    {16, 16, JobsOnly<EveryJobCase>},
    {80, 80, JobsOnly<KeyGroupCase>},
    {152, 152, JobsOnly<KeyGroupCase>},
    {158, 158, JobsOnly<KeyGroupCase>},
    {266, 267, JobsOnly<KeyGroupCase>},
    {22, 22, CardsListCase},
    {66, 66, ChainACase},
    {74, 74, InfoListsCase},
    {72, 72, AccountsListCase},
    {81, 81, DetailAccountsFromClass3Case},
    {109, 109, WholeChartCase},
    {114, 114, DetailAccountsInCurrencyCase},
    {140, 140, TaxComponentsCase},
    {141, 141, CategoriesCase},
    {236, 236, ClassMarkedAccountsCase},
    {245, 245, NumberedChoicesCase},
    {258, 258, ActiveCategoriesCase},
    {260, 260, ChainBCase},
    {268, 268, JobsOnly<ActiveHeaderJobTreeCase>},
    {269, 269, JobsOnly<JobTreeCase>},
    {270, 270, JobsOnly<ActiveJobTreeCase>},
    {273, 273, [](std::int16_t n) { TaxCodesOfTypeCase(n, false); }},
    {274, 274, [](std::int16_t n) { TaxCodesOfTypeCase(n, true); }},
    {284, 284, ChainCCase},
    {296, 296, PeriodAccountsCase},
    {90, 90, AppendUserIdsToList},
    {135, 135, CustomersWithSlipsCase},
    {138, 138, [](std::int16_t n) { CurrencyLinkedAccountsCase(n, false, false); }},
    {169, 169, [](std::int16_t n) { CurrencyLinkedAccountsCase(n, true, false); }},
    {209, 209, AppendAccountsWithTaxCodes},
    {216, 216, [](std::int16_t n) { CurrencyLinkedAccountsCase(n, false, true); }},
    {228, 228, [](std::int16_t n) { CurrencyLinkedAccountsCase(n, true, true); }},
    {246, 246, ActiveDetailAccountsCase},
    {247, 247, ActiveBankingAccountsCase},
    {248, 248, DetailAccountsInListCurrencyCase},
    {249, 249, BankingAccountsInListCurrencyCase},
    {250, 250, AccountsOfCurrenciesCase},
    {251, 257, BankingAccountsInListCurrencyCase},
    {301, 301, KeyGroupCase},
    {277, 277, [](std::int16_t n) { DetailAccountsOfClassCase(n, 1); }},
    {278, 278, [](std::int16_t n) { DetailAccountsOfClassCase(n, 0); }},
    {279, 279, [](std::int16_t n) { DetailAccountsOfClassCase(n, 1); }},
    {294, 294, ActiveEmployeesCase},
    {302, 302, EveryLocationCase},
    {308, 308, EveryItemLocationCase},
};

}  // namespace

void SetInfoListsTab(std::int32_t tab) { infoListsTab = tab; }

void AppendListEntryChain(std::int16_t n, std::int32_t head) {
  std::set<std::int32_t> passed;
  for (std::int32_t at = head; at != 0;) {
    if (!passed.insert(at).second) {
      ReportDamagedChain();
      return;
    }
    const std::uint8_t* entry = UseRecord(kRecordTypeListEntry, at);
    if (entry == nullptr) return;
    const std::int32_t next =
        GetRecordSize(entry) >= kEntryNextOffset + 4 ? GetField<std::int32_t>(entry, kEntryNextOffset) : 0;
    ReleaseRecord(kRecordTypeListEntry, at);
    AppendToRecordList(n, at);
    at = next;
  }
}

void AppendTaxCodeComponents(std::int16_t n, std::int32_t taxCode) {
  if (taxCode != 0) {
    const std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
    std::uint8_t prefix[4];
    std::memcpy(prefix, &taxCode, 4);
    std::uint8_t key[kKeyBufferSize] = {};
    std::int16_t length = kKeyBufferSize;
    std::int32_t found = FindByKey(kTaxComponentType, 2, flags, prefix, 4, kRelationEqual, key, &length, nullptr);
    while (found != 0) {
      std::int32_t component;
      std::memcpy(&component, key + kComponentKeyOffset, 4);
      AppendToRecordList(n, component);
      length = kKeyBufferSize;
      found = FindNextKeyMatch(kTaxComponentType, 2, flags, prefix, 4, kRelationEqual, key, &length, nullptr);
    }
  }
  if (n == kTaxComponentsList) AppendToRecordList(n, kListEndMarker);
}

void SetTaxComponentsSource(TaxCodeSource source) { taxComponentsSource = source; }

void SetCardPageLists(const CardPageLists& lists) {
  const CardPageLists& was = cardPages;
  const bool contactsChanged =
      lists.card != was.card || lists.contactsFrom != was.contactsFrom || lists.contactsTo != was.contactsTo;
  const bool jobsChanged = lists.card != was.card || lists.jobsTab != was.jobsTab;
  cardPages = lists;
  if (contactsChanged && !IsRecordListInUse(kCardContactsList)) FreeRecordList(kCardContactsList);
  if (jobsChanged && !IsRecordListInUse(kCardJobsList)) FreeRecordList(kCardJobsList);
}

void SetCategoryListFilter(CategoryListFilter filter) { categoryFilter = filter; }
void SetJobListFilter(JobListFilter filter) { jobFilter = filter; }

bool IsKeyGroupList(std::int16_t n) {
  auto within = [n](const CaseRange& range) { return n >= range.first && n <= range.last; };
  return std::any_of(std::begin(kKeyGroupLists), std::end(kKeyGroupLists), within) &&
         std::none_of(std::begin(kOwnCases), std::end(kOwnCases), within);
}

void InstallRecordListCases() {
  for (const CaseRange& range : kKeyGroupLists) {
    for (std::int16_t n = range.first; n <= range.last; ++n) SetRecordListCase(n, range.build);
  }
  for (const CaseRange& range : kOwnCases) {
    for (std::int16_t n = range.first; n <= range.last; ++n) SetRecordListCase(n, range.build);
  }
}
