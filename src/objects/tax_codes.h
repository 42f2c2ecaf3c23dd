// Tax code records (record type 30) and their components (record type 36):
// reading and writing one code, the predicates that decide where a code may
// stand, and the arithmetic that adds tax to an amount and takes it out.
// A code id of 0 or less, or a code that does not exist, gives each
// reader's fallback; writers leave a missing code alone.
//
// Arithmetic: results are rounded to 4 decimals. A divisor that rounds to 0
// at cents (a total rate of -100 %) gives 0; a threshold limit that an
// exchange rate of 0 leaves undefined taxes nothing above it.
//
// Tax code record: 16 rate (f64, percent), 32 threshold, 40 and 44 the
// sales-side and purchases-side linked accounts, 48 linked card, 56 code
// type (16-bit; 0 consolidated), 58 code (3 characters and a zero),
// 62 description (31 characters and a zero).
// Component record: 16 consolidated code, 20 component code, 24 position;
// index 2 keys them by consolidated code and position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tax_code {
constexpr int kRate = 16;
constexpr int kSecondRate = 24;
constexpr int kThreshold = 32;
constexpr int kSalesAccount = 40;
constexpr int kPurchasesAccount = 44;
constexpr int kCard = 48;
constexpr int kType = 56;
constexpr int kCode = 58;
constexpr int kCodeLength = 4;
constexpr int kDescription = 62;
constexpr int kDescriptionLength = 32;
constexpr std::int32_t kSize = 94;
constexpr std::int16_t kConsolidated = 0;
constexpr std::int16_t kNewKind = 55;
constexpr std::int16_t kIndexCode = 2;
constexpr std::int32_t kFieldWhole = 15750;
constexpr std::int32_t kFieldRate = 15751;
constexpr std::int32_t kFieldSalesAccount = 15753;
constexpr std::int32_t kFieldPurchasesAccount = 15754;
constexpr std::int32_t kFieldCard = 15755;
constexpr std::int32_t kFieldDescription = 15756;
constexpr std::int32_t kFieldCode = 15757;
constexpr std::int32_t kFieldType = 15758;
constexpr std::int32_t kFieldThreshold = 15763;
// Code types with a meaning of their own.
constexpr std::int16_t kNoTax = 1;
constexpr std::int16_t kCompoundBase = 3;
constexpr std::int16_t kCompounding = 5;
constexpr std::int16_t kThresholdType = 6;
constexpr std::int16_t kLastType = 10;
}  // namespace tax_code

namespace tax_component {
constexpr std::int16_t kRecordType = 36;
constexpr int kOwner = 16;
constexpr int kComponent = 20;
constexpr int kPosition = 24;
constexpr std::int32_t kSize = 28;
constexpr std::int16_t kNewKind = 69;
constexpr std::int16_t kIndexOwner = 2;
constexpr std::int16_t kIndexComponent = 3;
}  // namespace tax_component

// The code type; -1 when the code is missing.
std::int16_t GetTaxCodeType(std::int32_t code);
// The code text, empty when missing.
std::string GetTaxCodeName(std::int32_t code);
// A consolidated code's rate is the plain sum of its components' rates;
// 0 when missing.
double GetTaxCodeRate(std::int32_t code);
double SumComponentRates(std::int32_t code);
// The component codes of a consolidated code in position order.
std::vector<std::int32_t> TaxCode_ComponentIds(std::int32_t code);
// Lets the data layer's tax summary records tell consolidated codes.
void RegisterTaxCodeReaders();

std::string GetTaxCodeDescription(std::int32_t code);
double GetTaxCodeThreshold(std::int32_t code);
std::int32_t GetTaxCodeAccount40(std::int32_t code);
std::int32_t GetTaxCodeAccount44(std::int32_t code);
std::int32_t GetTaxCodeCard(std::int32_t code);
// The code with that text, 0 for none.
std::int32_t FindTaxCodeByCode(const char* text);

void SetTaxCodeCode(std::int32_t code, const char* text);
void SetTaxCodeDescription(std::int32_t code, const char* text);
void SetTaxCodeRate(std::int32_t code, double rate);
void SetTaxCodeType(std::int32_t code, std::int16_t type);
void SetTaxCodeAccount40(std::int32_t code, std::int32_t account);
void SetTaxCodeAccount44(std::int32_t code, std::int32_t account);
void SetTaxCodeThreshold(std::int32_t code, double amount);
void SetTaxCodeCard(std::int32_t code, std::int32_t card);
// A new code of the type; its id, 0 when it could not be made. In an update.
std::int32_t CreateTaxCode(const char* text, std::int16_t type);
// Appends a component after the code's last one; the component record's id.
// In an update.
std::int32_t TaxCodeComponent_Create(std::int32_t consolidated, std::int32_t component);
// The position a new component of the code takes: 0 for the first.
std::int32_t TaxCodeComponent_NextPosition(std::int32_t consolidated);
void TaxCode_DeleteComponents(std::int32_t consolidated);

double SumRatesExceptThresholdTypes(std::int32_t code);
bool HasThresholdComponent(std::int32_t code);
std::int32_t FindThresholdComponent(std::int32_t code);
bool TaxCode_HasComponentOfType(std::int32_t code, std::int16_t type);
bool TaxCode_HasComponents(std::int32_t code);
bool TaxCode_IsComponentOf(std::int32_t consolidated, std::int32_t component);
bool TaxCode_ExcludesTypes1_4_9(std::int32_t code);
bool TaxCode_ExcludesTypes6_10(std::int32_t code);
// The company's default tax code of one side (0 sales, 1 purchases).
std::int32_t GetSalesPurchasesDefaultId(std::int32_t side);
// The second tax code the company record keeps per side (0 sales, 1
// purchases), the one used for comments on documents; 0 when unreadable.
std::int32_t GetSalesPurchasesCommentId(std::int32_t side);
// Whether the code is the sales or the purchases default.
bool TaxCode_IsSalesPurchasesDefault(std::int32_t code);
bool TaxCode_IsInUse(std::int32_t code);
std::int32_t TaxCode_FindFirstOfType2();
bool TaxCode_CountOfType(std::int32_t code, std::int16_t type, std::int32_t* counter);
// Whether the transaction open in the window of the kind has at most one
// line whose code taxes above a threshold (type 6, or a consolidated code
// with a type-6 component), the line at currentLine counting with code
// instead of its own. Journal and banking windows (kinds 19, 22, 23) only;
// every other kind gives true.
bool Transaction_AtMostOneThresholdLine(std::int32_t code, std::int32_t kind, std::int32_t currentLine);

// The rate in percent that adds tax: compounds type 5 on type 3 components
// and leaves type 1 out.
double GetEffectiveTaxRate(std::int32_t code);
// The exchange rate of the transaction open in the window of the kind.
double GetWindowExchangeRate(std::int32_t windowKind);
// The limit above which a threshold code taxes, in the current window's
// transaction currency. Without a usable exchange rate (0, negative or not
// a number) the limit cannot be worked out and is infinite: nothing is
// taxed above it.
double TaxThresholdLimit(std::int32_t thresholdCode);
double AddTaxToAmount(double amount, std::int32_t code);
// Rates supplied from a transaction's summary when it is given.
struct TaxSummaryRates;
double RemoveTaxFromAmount(double amount, std::int32_t code, double rate, const TaxSummaryRates* summary,
                           bool plainRate, double units);
double RemoveTaxFromAmountSimple(double amount, std::int32_t code, double units);
