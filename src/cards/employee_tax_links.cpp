// An employee's payroll taxes and their categories; see employee_tax_links.h.
#include "cards/employee_tax_links.h"

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/card_services.h"
#include "cards/employee_payroll.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "payroll/category_sub_lists.h"
#include "payroll/pay_run_selection.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_tax_links.h"
#include "objects/payroll_wage_bases.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/standard_payroll_categories.h"
#include "payroll/tax_table_loading.h"
#include "payroll/tax_table_rows.h"
#include "windows/procedure_registry.h"

namespace {

constexpr std::int16_t kItemPayRunHold = 257;
constexpr std::int16_t kItemStateCategoryName = 248;
constexpr std::int32_t kFieldWorkTax = 5834;
constexpr std::int32_t kFieldResidentTax = 5835;
constexpr const char* kUnemploymentSuffix = "UI";
// The taxes that apply to every employee, by code.
constexpr const char* kEveryonesTaxes[] = {"FED ", "FMED", "FSOC", "EIC ", "FUTA"};
constexpr const char* kEarnedIncomeCredit = "EIC ";
// The funds of a state that go with its tax, by the ending of their code;
// New Jersey also has family leave.
constexpr const char* kStateFunds[] = {"UI", "DI", "DB", "HC", "WF"};
constexpr const char* kFamilyLeaveState = "NJ";
constexpr const char* kFamilyLeave = "FL";
constexpr std::uint32_t kAreaBits = 3;
constexpr std::uint32_t kLocalArea = 2;
// The employee's taxes changed: the card lists that show them.
constexpr std::int16_t kTaxesOfCardsList = 61;
constexpr std::int32_t kCardParameter = 1254;
// The state's unemployment category: mode 2, a percentage of the wages,
// limited by an amount; the default wage bases 2 and 0.
constexpr std::uint32_t kUnemploymentMode = 2;
constexpr std::uint32_t kPercentOfBasis = 1;
constexpr std::uint32_t kAmountLimit = 2;
// Activity slips (record type 32) by wage category and employee.
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kSlipsByCategory = 18;

// The state of a tax: the first two letters of its name.
std::string StateCode(std::int32_t tax) {
  const std::string name = PayrollTax_GetName(tax).c_str();
  return name.substr(0, std::min<std::size_t>(2, name.size()));
}

// The only state record of the code; 0 when none or several.
std::int32_t OnlyState(const std::string& code) {
  const std::vector<std::int32_t> states = FindStateRecords(code.c_str());
  return states.size() == 1 ? states.front() : 0;
}

// The state's unemployment category, made when the state has an
// unemployment tax; 0 when it is not made.
std::int32_t MakeStateCategory(std::int32_t state, const std::string& code) {
  if (PayrollTax_FindByCode((code + kUnemploymentSuffix).c_str()) == 0) return 0;
  std::string name = GetIndString(kCardMessages, kItemStateCategoryName).c_str();
  if (const auto at = name.find("^0"); at != std::string::npos) name.replace(at, 2, code);
  const std::int32_t category =
      CreatePayrollCategory(name.c_str(), kUnemploymentMode,
                            {.basis = kPercentOfBasis, .basisCategory = FindDefaultWageCategory(2),
                             .limit = kAmountLimit, .limitCategory = FindDefaultWageCategory(0)});
  if (category != 0) PayrollCategory_SetLinkedTax(category, state);
  return category;
}

void AddId(std::vector<std::int32_t>* ids, std::int32_t id) {
  if (id != 0 && std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
}
void RemoveId(std::vector<std::int32_t>* ids, std::int32_t id) {
  ids->erase(std::remove(ids->begin(), ids->end(), id), ids->end());
}

// A code of four characters, blank-padded.
std::string FourCharacters(const sys::CString& code) {
  std::string text(code.c_str());
  text.resize(4, ' ');
  return text;
}

// The blank-padded code of a card's tax; empty when the card names none.
std::string TaxCodeOf(std::int32_t tax) { return tax != 0 ? FourCharacters(PayrollTax_GetName(tax)) : std::string(); }

// The code made from a state's two letters and two more.
std::string StateFundCode(const std::string& code, const char* ending) { return code.substr(0, 2) + ending; }

// The taxes that apply to an employee of the two taxes, in order, each
// once: everyone's; the companion of the first tax (and, for a local
// companion, its state's tax); the companion of the second tax when its
// code names more than a state; and the state's funds of the second tax.
// A tax left unnamed (an empty code) brings nothing of its own.
std::vector<std::int32_t> TaxesOf(const std::string& first, const std::string& second) {
  std::vector<std::int32_t> taxes;
  auto collect = [&taxes](const std::string& code) { AddId(&taxes, PayrollTax_FindByCode(code.c_str())); };
  for (const char* code : kEveryonesTaxes) collect(code);
  if (const std::int32_t own = first.empty() ? 0 : FindFirstTaxByCode(first.c_str()); own != 0) {
    const std::string companion = FourCharacters(PayrollTax_GetCompanionCode(own));
    const std::int32_t tax = PayrollTax_FindByCode(companion.c_str());
    AddId(&taxes, tax);
    if ((PayrollTax_GetFlagWord(tax) & kAreaBits) == kLocalArea) collect(StateFundCode(companion, "  "));
  }
  if (second.empty()) return taxes;
  if (second[2] != ' ') {
    if (const std::int32_t own = FindSecondTaxByCode(second.c_str()); own != 0) {
      collect(FourCharacters(PayrollTax_GetCompanionCode(own)));
    }
  }
  for (const char* ending : kStateFunds) collect(StateFundCode(second, ending));
  if (second.starts_with(kFamilyLeaveState)) collect(StateFundCode(second, kFamilyLeave));
  return taxes;
}

// Unemployment and disability funds, federal or a state's, whose rows
// charge nothing apply to no one.
bool ChargesNothing(std::int32_t tax) {
  const std::string code = FourCharacters(PayrollTax_GetName(tax));
  const std::string fund = code.substr(2);
  return (code == "FUTA" || fund == "UI" || fund == "DI") && TaxTable_ChargesNothing(tax);
}

// The tax categories of the taxes, each tax without one given one now.
std::vector<std::int32_t> CategoriesOf(const std::vector<std::int32_t>& taxes) {
  std::vector<std::int32_t> categories;
  for (std::int32_t tax : taxes) {
    if (ChargesNothing(tax)) continue;
    const std::int32_t own = PayrollTax_GetCategory(tax);
    AddId(&categories, own != 0 ? own : CreateTaxCategory(tax));
  }
  return categories;
}

// The employer's share that a tax newly applying brings (and the share it
// takes away), by the company's categories.
struct EmployerShare {
  const char* code;
  int adds;
  int removes;  // 0 for none
};
constexpr EmployerShare kEmployerShares[] = {
    {"FSOC", kCompanyPayrollIdBOffset, 0},
    {"FMED", kCompanyPayrollIdAOffset, 0},
    {"CPP ", kCompanyPayrollIdBOffset, kCompanyPayrollIdAOffset},
    {"QPP ", kCompanyPayrollIdAOffset, kCompanyPayrollIdBOffset},
    {"EI  ", kCompanyPayrollIdCOffset, 0},
};

void AddEmployerShare(std::int32_t card, const sys::CString& code) {
  for (const EmployerShare& share : kEmployerShares) {
    if (code != share.code) continue;
    AddCategoryToEmployee(card, GetCompanyLong(share.adds));
    if (share.removes != 0) RemoveCategoryFromEmployee(card, GetCompanyLong(share.removes));
  }
}

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void SetEmployeeInList73(std::int32_t category, std::int32_t card, bool in) {
  std::vector<std::int32_t> ids = LoadCategoryIdList73(category);
  const bool there = std::find(ids.begin(), ids.end(), card) != ids.end();
  if (there == in) return;
  in ? AddId(&ids, card) : RemoveId(&ids, card);
  StoreCategoryIdList73(category, ids);
}

// Stores a tax reference of the card; false when it was already so.
bool StoreTaxReference(std::int32_t cardId, int offset, std::int32_t field, std::int32_t tax, std::int32_t* old) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return false;
  *old = GetField<std::int32_t>(card, offset);
  const bool changed = *old != tax;
  if (changed) {
    PutField<std::int32_t>(card, offset, tax);
    MarkRecordChanged(field, cardId);
  }
  ReleaseCard(cardId);
  return changed;
}

void AnnounceTaxCount(std::int32_t old, std::int32_t tax) {
  if (old == 0 || tax == 0) PostCardList(44, 624, 6, 304, 0);
}

}  // namespace

bool CardInfo_CheckPayRunHold(std::int32_t card) {
  if (!PayRun_HasEmployee(card)) return false;
  AlertFromStringList(kCardMessages, kItemPayRunHold);
  ProgramFailureFlag = 1;
  return true;
}

void Card_SetEmployeeTaxRef312(std::int32_t card, std::int32_t tax) {
  std::int32_t old = 0;
  if (!StoreTaxReference(card, card::kTaxRef312, kFieldResidentTax, tax, &old)) return;
  Employee_RebuildTaxCategories(card);
  AnnounceTaxCount(old, tax);
}

std::int32_t Card_SetEmployeeStateTax(std::int32_t card, std::int32_t tax, std::int32_t* created) {
  std::int32_t result = 0;
  std::int32_t old = 0;
  if (!StoreTaxReference(card, card::kTaxRef308, kFieldWorkTax, tax, &old)) return result;
  Employee_RebuildTaxCategories(card);
  const std::string oldCode = old != 0 ? StateCode(old) : std::string();
  const std::string newCode = StateCode(tax);
  if (tax != 0 && strcasecmp(oldCode.c_str(), newCode.c_str()) != 0) {
    if (const std::int32_t state = oldCode.empty() ? 0 : OnlyState(oldCode); state != 0) {
      for (bool first : {true, false}) {
        if (const std::int32_t category = StateRecord_GetCategory(state, first); category != 0) {
          RemoveCategoryFromEmployee(card, category);
        }
      }
    }
    if (const std::int32_t state = OnlyState(newCode); state != 0) {
      std::int32_t first = StateRecord_GetCategory(state, true);
      if (first == 0) {
        first = MakeStateCategory(state, newCode);
        if (first != 0) {
          result = 1;
          if (created != nullptr) *created = first;
        }
      }
      if (first != 0) AddCategoryToEmployee(card, first);
      if (const std::int32_t second = StateRecord_GetCategory(state, false); second != 0) {
        AddCategoryToEmployee(card, second);
      }
    }
  }
  AnnounceTaxCount(old, tax);
  return result;
}

void Employee_RebuildTaxCategories(std::int32_t card) {
  if (card <= 0) return;
  const std::vector<std::int32_t> before = LoadEmployeeIdList75(card);
  const std::string first = TaxCodeOf(Card_GetLong(card, card::kTaxRef312));
  const std::string second = TaxCodeOf(Card_GetLong(card, card::kTaxRef308));
  const std::vector<std::int32_t> after = CategoriesOf(TaxesOf(first, second));
  bool changed = false;
  for (std::int32_t category : before) {
    if (Holds(after, category)) continue;
    RemoveCategoryFromEmployee(card, category);
    SetEmployeeInList73(category, card, false);
    DeleteUnusedTaxCategory(category);
    changed = true;
  }
  std::vector<std::int32_t> added;
  for (std::int32_t category : after) {
    if (Holds(before, category)) continue;
    // The credit is reckoned through the taxes list alone.
    if (PayrollCategory_GetTaxCode(category) != kEarnedIncomeCredit) AddCategoryToEmployee(card, category);
    SetEmployeeInList73(category, card, true);
    added.push_back(category);
    changed = true;
  }
  if (!changed) return;
  StoreEmployeeIdList75(card, after);
  for (std::int32_t category : added) AddEmployerShare(card, PayrollCategory_GetTaxCode(category));
  PostCardList(kTaxesOfCardsList, kCardParameter, card);
}

void Employee_RemoveFromCategoryLists75(std::int32_t card) {
  if (card <= 0) return;
  const std::vector<std::int32_t> mine = LoadEmployeeIdList75(card);
  if (mine.empty()) return;
  for (std::int32_t category : mine) {
    SetEmployeeInList73(category, card, false);
    DeleteUnusedTaxCategory(category);
  }
  StoreEmployeeIdList75(card, {});
}

std::int32_t CompanionCategory(std::int32_t category) {
  const std::int32_t medicare = GetCompanyLong(kCompanyPayrollIdAOffset);
  const std::int32_t social = GetCompanyLong(kCompanyPayrollIdBOffset);
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kTaxes: {
      const sys::CString code = PayrollCategory_GetTaxCode(category);
      if (code == "FMED") return medicare;
      return code == "FSOC" ? social : 0;
    }
    case payroll_category::kExpenses:
      if (category != 0 && category == medicare) return PayrollTax_GetCategory(PayrollTax_FindByCode("FMED"));
      if (category != 0 && category == social) return PayrollTax_GetCategory(PayrollTax_FindByCode("FSOC"));
      return 0;
    default: return 0;
  }
}

bool IsWageCategoryInUse(std::int32_t category, std::int32_t employee) {
  if (category == 0) return false;
  if (category == ActivitySlipHeldCategory() || category == TimesheetHeldCategory()) return true;
  for (std::int32_t who : {0, employee}) {
    std::uint8_t prefix[8];
    PutField<std::int32_t>(prefix, 0, category);
    PutField<std::int32_t>(prefix, 4, who);
    if (FindRecordId(kRecordTypeSlip, kSlipsByCategory, prefix, 8, kRelationEqual) != 0) return true;
  }
  return false;
}

namespace {

constexpr std::int16_t kEmployeeList = 19;

// The tax reference stays only while it names a tax the list offers there.
void KeepOfferedTax(std::int32_t card, int offset, std::int32_t field, bool first) {
  const std::int32_t tax = Card_GetLong(card, offset);
  if (tax == 0) return;
  const sys::CString code = PayrollTax_GetName(tax);
  const std::int32_t offered = first ? FindFirstTaxByCode(code.c_str()) : FindSecondTaxByCode(code.c_str());
  std::int32_t old = 0;
  if (code.IsEmpty() || offered != tax) StoreTaxReference(card, offset, field, 0, &old);
}

void CheckEmployeeTaxesAfterLoad() {
  if (!IsRecordListBuilt(kEmployeeList)) BuildRecordList(kEmployeeList);
  RecordListInUse hold(kEmployeeList);
  const std::int32_t* cards = RecordListBlock(kEmployeeList);
  if (!BeginUpdate()) return;
  for (std::int32_t i = 0; i < RecordListCount(kEmployeeList); ++i) {
    KeepOfferedTax(cards[i], card::kTaxRef312, kFieldResidentTax, true);
    KeepOfferedTax(cards[i], card::kTaxRef308, kFieldWorkTax, false);
    Employee_RebuildTaxCategories(cards[i]);
  }
  EndUpdate();
}

void SetUpEmployeeBasics(std::int32_t card, bool startedNow, const std::vector<std::int32_t>& categories) {
  if (startedNow) Employee_SetTaxDefaults(card);
  for (std::int32_t category : categories) AddCategoryToEmployee(card, category);
}

// The card window on the employee's payroll details, whose first tab holds
// both tax fields, the edit on the one a pay run found empty.
void OpenEmployeeTaxChoice(std::int32_t card, bool stateTax) {
  OpenCardWindow(card);
  auto* window = dynamic_cast<CardWindow*>(GetKindController(kCardWindowKind));
  if (window == nullptr || window->Card() != card || !window->SwitchPage(kSellingPage)) return;
  window->BeginEditField(stateTax ? kResidentTaxField : kWorkTaxField);
}

}  // namespace

void InstallEmployeePayrollHooks() {
  SetTaxTablesLoadedHook(CheckEmployeeTaxesAfterLoad);
  SetEmployeeBasicCategoriesHook(SetUpEmployeeBasics);
  SetEmployeeCategoryLink(CardInfo_CheckPayrollCategory);
  SetEmployeeTaxChoiceOpener(OpenEmployeeTaxChoice);
}
