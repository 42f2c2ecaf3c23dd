// The stored fields of the account, card, item, job, sale or purchase,
// journal and allocation records that transaction posting reads and
// changes, as byte offsets into the record image, with small typed
// accessors. The owning areas add the rest of each layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/string_utils.h"
#include "data/record_layout.h"

// Record types posting touches.
constexpr std::int16_t kRecordTypeText2 = 2;
constexpr std::int16_t kRecordTypeText3 = 3;
constexpr std::int16_t kRecordTypeItem = 5;
constexpr std::int16_t kRecordTypeAllocation = 9;
constexpr std::int16_t kRecordTypeCard = 11;
constexpr std::int16_t kRecordTypeJob = 13;
constexpr std::int16_t kRecordTypeDocument = 15;
constexpr std::int16_t kRecordTypeTaxCode = 30;
constexpr std::int16_t kRecordTypeCurrency = 34;
constexpr std::int16_t kRecordTypeTransactionCurrency = 35;
constexpr std::int16_t kRecordTypeBankDetails = 37;
constexpr std::int16_t kRecordTypePayrollDetail = 45;

// Record kinds.
constexpr std::int16_t kKindAccount = 7;
constexpr std::int16_t kKindJournalLine = 10;
constexpr std::int16_t kKindStoredLine = 11;
constexpr std::int16_t kKindJobAllocation = 12;
constexpr std::int16_t kKindCategoryAllocation = 130;
constexpr std::int16_t kKindPayrollDetail = 223;
constexpr std::int16_t kKindCustomerCard = 15;
constexpr std::int16_t kKindVendorCard = 16;
constexpr std::int16_t kKindEmployeeCard = 17;
constexpr std::int16_t kKindPurchase = 23;

template <typename T>
inline T GetField(const std::uint8_t* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename T>
inline void PutField(std::uint8_t* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// Account record (type 4).
namespace account {
constexpr int kReconciledBalance = 16;
constexpr int kOpeningBrought = 24;
constexpr int kBalance = 32;
constexpr int kEarlierYears = 40;
constexpr int kLastYearPeriods = 48;     // 13 doubles, periods 1 to 13
constexpr int kCurrentYearPeriods = 152;  // 13 doubles, periods 1 to 13
constexpr int kLaterYears = 256;
constexpr int kFirstBudgets = 264;   // 13 doubles
constexpr int kSecondBudgets = 368;  // 13 doubles
constexpr int kOpeningBalance = 472;
constexpr int kReconciledDate = 488;
constexpr int kParent = 480;
constexpr int kLastChequeNumber = 492;
constexpr int kFlags = 496;
constexpr int kLevel = 500;
constexpr int kClassification = 502;
constexpr int kHeader = 504;
constexpr int kDetail = 506;
constexpr int kBanking = 508;
constexpr int kName = 510;
constexpr int kNameLength = 32;
constexpr int kCurrency = 544;
constexpr int kExchangeAccount = 548;
constexpr int kInactive = 552;
constexpr int kTaxCode = 556;
constexpr int kTextRecord = 560;
constexpr int kNumber = 484;
constexpr int kType = 564;
// Flag word bits.
constexpr std::uint32_t kCreditNormalBit = 1u << 0;
constexpr std::uint32_t kReconciledBit = 1u << 4;
constexpr std::uint32_t kLinkedMarkBit = 1u << 5;
constexpr std::uint32_t kHeaderOptionBit = 1u << 6;
constexpr std::uint32_t kBankFileBit7 = 1u << 7;
constexpr std::uint32_t kBankFileBit8 = 1u << 8;
constexpr int kCashFlowShift = 9;
constexpr std::uint32_t kCashFlowMask = 3u << kCashFlowShift;
// Field ids of the record as a whole and of the other fields.
constexpr std::int32_t kFieldWhole = 2100;
constexpr std::int32_t kFieldLevel = 2102;
constexpr std::int32_t kFieldLastYearFirst = 2107;
constexpr std::int32_t kFieldCurrentYearFirst = 2120;
constexpr std::int32_t kFieldParent = 2148;
constexpr std::int32_t kFieldNumber = 2150;
constexpr std::int32_t kFieldClassification = 2153;
constexpr std::int32_t kFieldHeader = 2154;
constexpr std::int32_t kFieldDetail = 2155;
constexpr std::int32_t kFieldBanking = 2156;
constexpr std::int32_t kFieldName = 2157;
constexpr std::int32_t kFieldCurrency = 2158;
constexpr std::int32_t kFieldExchangeAccount = 2159;
constexpr std::int32_t kFieldHeaderOption = 2166;
constexpr std::int32_t kFieldInactive = 2167;
constexpr std::int32_t kFieldTaxCode = 2192;
constexpr std::int32_t kFieldTextRecord = 2199;
constexpr std::int32_t kFieldType = 2208;
constexpr std::int32_t kFieldCashFlow = 2209;
// Indexes of record type 4.
constexpr std::int16_t kIndexByNumber = 2;   // classification, number, level, currency, inactive
constexpr std::int16_t kIndexByParent = 9;   // parent, classification, number
constexpr std::int16_t kIndexByCurrency = 10;
constexpr std::int16_t kIndexByCounterpart = 12;
constexpr int kSize = 568;
// Field ids of the amounts: the double at 8 x (id - 2101), apart from the
// opening balance and the second budget year.
constexpr std::int32_t kFieldOpeningBrought = 2104;
constexpr std::int32_t kFieldBalance = 2105;
constexpr std::int32_t kFieldEarlierYears = 2106;
constexpr std::int32_t kFieldLaterYears = 2133;
constexpr std::int32_t kFieldFirstBudget = 2134;
constexpr std::int32_t kFieldLastFirstBudget = 2146;
constexpr std::int32_t kFieldOpeningBalance = 2147;
constexpr std::int32_t kFieldSecondBudget = 2219;
constexpr std::int32_t kFieldLastSecondBudget = 2231;
constexpr std::int32_t kFieldBudgetChanged = 2232;
constexpr std::int32_t kFieldLastCheque = 2152;
int AmountOffset(std::int32_t fieldId);
}  // namespace account

// Card record (type 11).
namespace card {
constexpr int kCurrency = 212;
constexpr int kBalanceBase = 240;  // balance k at 240 + 8k, k 1 to 3
constexpr int kHighestBalance = 288;
constexpr int kPaidCount = 296;
constexpr int kPaidDays = 300;
constexpr int kLastActivity = 308;
constexpr int kLatestPayLine = 316;
constexpr int kReporting = 318;
constexpr int kOtherPayLine = 320;
constexpr int kReportedTotal = 320;
constexpr int kSize = 352;
constexpr std::int32_t kFieldBalanceBase = 5805;
constexpr std::int32_t kFieldHighest = 5811;
constexpr std::int32_t kFieldLastActivity = 5815;
constexpr std::int32_t kFieldReported = 5821;
constexpr std::int32_t kFieldLatestPayLine = 5836;
constexpr std::int32_t kFieldOtherPayLine = 5837;

// The rest of the card layout, as the card file keeps it. Offsets from 246
// on are read one way for employees and another for customers and vendors.
constexpr int kType = 12;
constexpr int kName = 16;
constexpr int kCompanyNameLength = 52;  // bytes 16 to 67
constexpr int kLastNameLength = 31;     // bytes 16 to 46
constexpr int kFirstName = 47;
constexpr int kFirstNameLength = 21;  // bytes 47 to 67
constexpr int kSortName = 68;
constexpr int kSortNameLength = 54;
constexpr int kCardId = 122;
constexpr int kCardIdLength = 16;
constexpr int kInactive = 138;
constexpr int kAddressBase = 140;  // address n (1 to 5) at 136 + 4n
constexpr int kMainText = 160;
constexpr int kTerms = 164;
constexpr int kTaxCode = 168;
constexpr int kFreightTaxCode = 172;
constexpr int kFlags = 176;
constexpr int kIdentifiers = 180;
constexpr int kAccount = 184;
constexpr int kLinkedCard = 188;
constexpr int kCustomListBase = 192;  // custom list 1 to 3 at 188 + 4n
constexpr int kListEntry204 = 204;
constexpr int kListEntry208 = 208;
constexpr int kRate216 = 216;
constexpr int kRate224 = 224;
constexpr int kPaymentMethod = 232;
constexpr int kSecondText = 236;
constexpr int kTypeGroup = 244;  // 1 for vendors and employees
constexpr int kLayout = 246;     // employees: the pay frequency
constexpr int kSalary = 248;
constexpr int kAllowances = 256;         // employees: + 8 x withholding level
constexpr int kExtraWithholding = 280;   // employees: + 8 x withholding level
constexpr int kCreditLimit = 264;
constexpr int kPercent272 = 272;
constexpr int kTaxRef308 = 308;
constexpr int kTaxRef312 = 312;
constexpr int kDate324 = 324;
constexpr int kDate328 = 328;  // employees: start date; vendors: reporting link
constexpr int kTermination = 332;  // employees: termination date; vendors: phone flag
constexpr int kFilingStatus = 336;  // + 2 x level
constexpr int kBankDetails = 344;
constexpr int kBankAccountCount = 350;
constexpr int kPaymentSplit = 352;  // share i (0 to 2) at 352 + 8i
constexpr int kPaymentSplitKind = 384;  // its kind at 384 + 2i
constexpr int kLink396 = 396;
constexpr int kPercent400 = 400;
constexpr int kPeriodHours = 408;
constexpr int kPayrollRecord = 416;
constexpr int kPayrollLink = 420;
constexpr int kDelivery = 424;
constexpr int kTerminationReason = 430;
constexpr int kFourthText = 432;
constexpr int kRecordLength = 448;

// Card type codes (the record kind) and the card type index (code - 15).
constexpr std::int16_t kCustomer = 15;
constexpr std::int16_t kVendor = 16;
constexpr std::int16_t kEmployee = 17;
constexpr std::int16_t kPersonal = 18;

// Flag word bits.
constexpr std::uint32_t kFlagIndividual = 1u << 0;
constexpr std::uint32_t kFlagHourly = 1u << 1;
constexpr std::uint32_t kFlagCardDetails = 1u << 23;
constexpr int kPaymentKindShift = 19;

// Record field ids: 5775 + n.
constexpr std::int32_t kFieldBase = 5775;
constexpr std::int32_t kFieldWhole = 5775;
inline constexpr std::int32_t FieldId(std::int32_t n) { return kFieldBase + n; }

// Main text record items.
constexpr std::int16_t kItemPaymentNotes = 3;
constexpr std::int16_t kItemCardExpiry = 6;
constexpr std::int16_t kItemCardNumber = 16;
constexpr std::int16_t kItemNameOnCard = 17;
constexpr std::int16_t kItemBillingLine = 25;
constexpr std::int16_t kItemBillingPostcode = 26;

// Indexes of record type 11.
constexpr std::int16_t kIndexCardId = 3;
constexpr std::int16_t kIndexTerms = 6;
constexpr std::int16_t kIndexLinkedCard = 10;
constexpr std::int16_t kIndexPaymentMethod = 19;
}  // namespace card

// Terms record (type 29, kind 56): payment terms shared by equal users.
namespace terms {
constexpr std::int16_t kRecordType = 29;
constexpr std::int16_t kKind = 56;
constexpr int kLateCharge = 16;
constexpr int kDiscount = 24;
constexpr int kRule = 32;
constexpr int kDays1 = 34;
constexpr int kDays2 = 36;
constexpr int kSize = 40;
constexpr std::int16_t kIndexValues = 2;
constexpr std::int32_t kFieldWhole = 15225;
}  // namespace terms

// Card history record (type 12, kind 19): a card's amounts of one year.
namespace card_history {
constexpr std::int16_t kRecordType = 12;
constexpr std::int16_t kKind = 19;
constexpr std::int16_t kKindCardLink = 44;
constexpr std::int16_t kIndexCard = 2;
}  // namespace card_history

// Item record (type 5).
namespace item {
constexpr int kOnHand = 64;
constexpr int kValue = 72;
constexpr int kAverageCost = 80;
constexpr int kInventoried = 120;
constexpr int kNegativeHolder = 528;
constexpr int kSize = 560;
constexpr std::int32_t kFieldOnHand = 2634;
constexpr std::int32_t kFieldValue = 2635;
constexpr std::int32_t kFieldAverageCost = 2636;
constexpr std::int32_t kFieldNegativeHolder = 2757;
}  // namespace item

// Job record (type 13, kind 20). Three blocks of 30 amounts (income, cost
// of sales, expenses): slot 0 opening, 1 earlier years, 2 to 14 last year's
// periods, 15 to 27 this year's, 28 later years, 29 the block total.
// Posting addresses a block from its slot 1 (position p is slot p + 1).
namespace job {
constexpr std::int16_t kKind = 20;
constexpr int kBlockBase[3] = {24, 264, 504};
constexpr std::int32_t kBlockField[3] = {6829, 6859, 6889};
constexpr int kTotalPosition = 28;
constexpr int kIncome = 16;
constexpr int kCostOfSales = 256;
constexpr int kExpense = 496;
constexpr int kBlockSlots = 30;
constexpr int kTotalSlot = 29;
constexpr int kAmounts = 16;        // the 92 amounts: three blocks, budget total, budget earned
constexpr int kAmountCount = 92;
constexpr int kBudgetTotal = 736;
constexpr int kBudgetEarned = 744;
constexpr int kPercent = 752;
constexpr int kStartDate = 760;
constexpr int kFinishDate = 764;
constexpr int kParent = 768;
constexpr int kCustomer = 772;
constexpr int kTextRecord = 776;
constexpr int kFlags = 780;
constexpr int kLevel = 784;
constexpr int kHeader = 786;
constexpr int kNumber = 788;
constexpr int kNumberLength = 16;
constexpr int kInactive = 804;
constexpr int kSize = 816;
constexpr std::uint32_t kReimbursable = 1;
constexpr std::int16_t kMaxLevel = 4;
constexpr std::int16_t kMaxHeaderLevel = 3;
// Field ids: amount i (0 to 91) is 6828 + i.
constexpr std::int32_t kFieldWhole = 6825;
constexpr std::int32_t kFieldId = 6826;
constexpr std::int32_t kFieldLevel = 6827;
constexpr std::int32_t kFieldAmountBase = 6828;
constexpr std::int32_t kFieldIncome = 6828;
constexpr std::int32_t kFieldCostOfSales = 6858;
constexpr std::int32_t kFieldExpense = 6888;
constexpr std::int32_t kFieldBudgetTotal = 6918;
constexpr std::int32_t kFieldBudgetEarned = 6919;
constexpr std::int32_t kFieldPercent = 6920;
constexpr std::int32_t kFieldStartDate = 6921;
constexpr std::int32_t kFieldFinishDate = 6922;
constexpr std::int32_t kFieldParent = 6923;
constexpr std::int32_t kFieldCustomer = 6924;
constexpr std::int32_t kFieldTextRecord = 6925;
constexpr std::int32_t kFieldFlags = 6926;
constexpr std::int32_t kFieldHeader = 6927;
constexpr std::int32_t kFieldNumber = 6928;
constexpr std::int32_t kFieldName = 6929;
constexpr std::int32_t kFieldManager = 6930;
constexpr std::int32_t kFieldContact = 6931;
constexpr std::int32_t kFieldDescription = 6932;
constexpr std::int32_t kFieldInactive = 6955;
// Items of the job's text record.
constexpr std::int16_t kTextName = 1;
constexpr std::int16_t kTextDescription = 2;
constexpr std::int16_t kTextContact = 3;
constexpr std::int16_t kTextManager = 4;
// Indexes.
constexpr std::int16_t kIndexNumber = 2;      // number, number, level, inactive, id
constexpr std::int16_t kIndexHeaderFlag = 3;  // header flag, number, number, inactive, id
constexpr std::int16_t kIndexCustomer = 4;    // customer, number, number, level, id
constexpr std::int16_t kIndexParent = 5;      // parent, number, number, id
constexpr int kNumberKeyLength = 32;
}  // namespace job

// Sale or purchase record (type 15).
namespace document {
constexpr int kBalanceBase = 16;  // balance k at 16 + 8k
constexpr int kAmountDue = 72;
constexpr int kCard = 88;
constexpr int kDate = 120;
constexpr int kStatus = 136;
constexpr int kDaysToPay = 138;
constexpr std::int32_t kFieldBalanceBase = 7879;
constexpr std::int32_t kFieldAmountDue = 7886;
constexpr std::int32_t kFieldStatus = 7902;
constexpr std::int32_t kFieldDaysToPay = 7903;
}  // namespace document

// Journal record (type 7, kind 10): one posted transaction line.
namespace journal {
constexpr int kAmount = 16;
constexpr int kQuantity = 24;
constexpr int kTax = 32;
constexpr int kAccount = 40;
constexpr int kBalanceCard = 44;
constexpr int kCard = 48;
constexpr int kDocument = 52;
constexpr int kPayrollCategory = 56;
constexpr int kJob = 60;
constexpr int kHeaderText = 64;
constexpr int kSetId = 68;
constexpr int kLineNumber = 72;
constexpr int kUser = 76;
constexpr int kTaxCode = 80;
constexpr int kDate = 84;
constexpr int kEntryDate = 88;
constexpr int kEntryTime = 92;
constexpr int kFlags = 96;
constexpr int kJournalClass = 100;
constexpr int kPeriod = 102;
constexpr int kYearIndex = 104;
constexpr int kSourceKind = 106;
constexpr int kSecondKind = 108;
constexpr int kFlagsFG = 110;
constexpr int kReference = 112;
constexpr int kReferenceLength = 10;
constexpr int kTextFlag = 122;
constexpr int kValueO = 124;
constexpr int kCurrencyRecord = 128;
constexpr int kReconciliation = 132;
constexpr int kPaymentMethod = 136;
constexpr int kLinkedLine = 140;
constexpr int kPaymentStatus = 144;
constexpr int kValueS = 148;
constexpr int kItem = 152;
constexpr int kLineText = 156;
constexpr int kSecondHeaderText = 160;
constexpr int kValueT = 164;
constexpr int kValueU = 168;
constexpr int kValueV = 172;
constexpr int kDepositSplit = 176;
constexpr int kLocation = 180;
constexpr int kValueY = 184;
constexpr int kValueN = 188;
constexpr int kValueR = 192;
constexpr int kPayrollDetail = 196;
constexpr int kSize = 208;
// Flags word bits.
constexpr std::uint32_t kCardKindShift = 2;
constexpr std::uint32_t kDocumentIndexShift = 4;
constexpr std::uint32_t kCredit = 1u << 8;
constexpr std::uint32_t kYearEnd = 1u << 9;
constexpr std::uint32_t kFlagH = 1u << 10;
constexpr std::uint32_t kFlagJ = 1u << 11;
constexpr std::uint32_t kFlagI = 1u << 12;
constexpr std::uint32_t kFlagW = 1u << 13;
constexpr std::uint32_t kExchangeProcessed = 1u << 14;
constexpr std::uint32_t kExchangeLine = 1u << 15;
constexpr std::uint32_t kFlagK = 1u << 17;
constexpr std::uint32_t kFlagL = 1u << 18;
constexpr std::uint32_t kAlternativeAccount = 1u << 19;
constexpr std::uint32_t kPayrollOptionShift = 20;
constexpr std::uint32_t kSplitJobs = 1u << 24;
constexpr std::uint32_t kSlipsLinked = 1u << 25;
constexpr std::uint32_t kPaymentFlag1 = 1u << 27;
constexpr std::uint32_t kPaymentFlag2 = 1u << 29;
constexpr std::uint32_t kFlagX = 1u << 30;
// Field ids.
constexpr std::int32_t kFieldWhole = 3675;
constexpr std::int32_t kFieldJob = 3684;
constexpr std::int32_t kFieldSplitJobs = 3770;
// Indexes.
constexpr std::int16_t kIndexSet = 2;
constexpr std::int16_t kIndexDocument = 7;
constexpr std::int16_t kIndexReference = 10;

inline std::uint32_t Flags(const std::uint8_t* r) { return GetField<std::uint32_t>(r, kFlags); }
inline bool IsCredit(const std::uint8_t* r) { return (Flags(r) & kCredit) != 0; }
// The line's amount signed: credits negative.
inline double SignedAmount(const std::uint8_t* r) {
  double amount = GetField<double>(r, kAmount);
  return IsCredit(r) ? -amount : amount;
}
}  // namespace journal

// Currency record (type 34, kind 65): one currency; field id 17850 + index.
namespace currency {
constexpr int kRate = 16;
constexpr int kAccounts = 24;  // slot i at 24 + 4i, i 0 to 12
constexpr int kFlags = 96;  // in-use flag of slot i: bit i % 8 of byte 96 + i / 8
constexpr int kDecimals = 100;
constexpr int kGroupSize = 102;
constexpr int kSymbolAfter = 104;
constexpr int kNegativeStyle = 106;
constexpr int kLeadingZero = 108;
constexpr int kDecimalSeparator = 110;
constexpr int kDecimalSeparatorLength = 2;
constexpr int kCode = 112;
constexpr int kCodeLength = 4;
constexpr int kName = 116;
constexpr int kNameLength = 32;
constexpr int kSymbol = 148;
constexpr int kSymbolLength = 8;
constexpr int kGroupSeparator = 156;
constexpr int kGroupSeparatorLength = 2;
constexpr std::int32_t kSize = 158;
constexpr std::int16_t kKind = 65;
constexpr std::int16_t kIndexCode = 2;
constexpr std::int32_t kFieldRate = 17852;
constexpr std::int32_t kFieldDecimals = 17853;
constexpr std::int32_t kFieldSymbolAfter = 17855;
constexpr std::int32_t kFieldNegativeStyle = 17856;
constexpr std::int32_t kFieldCode = 17857;
constexpr std::int32_t kFieldName = 17858;
constexpr std::int32_t kFieldSymbol = 17859;
constexpr std::int32_t kFieldDecimalSeparator = 17860;
constexpr std::int32_t kFieldGroupSeparator = 17861;
constexpr std::int32_t kFieldAccount = 17862;  // + slot
constexpr std::int32_t kFieldFlag = 17874;  // + slot
constexpr std::int32_t kFieldFormat = 17886;
}  // namespace currency

// Transaction currency record (type 35, kind 66): the currency and rate of
// one transaction, naming its owner record.
namespace transaction_currency {
constexpr int kRate = 16;
constexpr int kCurrency = 24;
constexpr int kOwnerId = 28;
constexpr int kOwnerType = 32;
constexpr std::int32_t kSize = 34;
constexpr std::int16_t kKind = 66;
constexpr std::int16_t kIndexCurrency = 2;
}  // namespace transaction_currency

// The local currency's id in the company information record (field index
// 148, change mark 673), after the second text set at 432.
constexpr int kCompanyLocalCurrencyOffset = 436;
constexpr std::int32_t kFieldCompanyLocalCurrency = 673;

// Allocation record (type 9): one job (kind 12) or category (kind 130)
// share of a journal line.
namespace allocation {
constexpr int kAmount = 16;
constexpr int kJournalLine = 24;
constexpr int kTarget = 28;
constexpr int kValue = 32;
constexpr int kFlags = 36;
constexpr int kLowClass = 40;
constexpr int kShortValue = 42;
constexpr int kDate = 44;
constexpr int kAccount = 48;
constexpr int kPeriod = 52;
constexpr int kYearIndex = 54;
constexpr int kReference = 56;
constexpr int kJournalClass = 66;
constexpr int kSize = 80;
constexpr std::uint32_t kCredit = 1;
constexpr std::uint32_t kYearEnd = 2;
constexpr std::int32_t kFieldWhole = 4725;
constexpr std::int16_t kIndexLine = 2;    // kind, journal line, target, id
constexpr std::int16_t kIndexTarget = 5;  // target first
}  // namespace allocation

// Payroll detail record (type 45, kind 223).
namespace payroll_detail {
constexpr int kJournalLine = 16;
constexpr int kValueP = 20;
constexpr int kText = 28;
constexpr int kValueQ = 32;
constexpr int kQuantity = 40;
constexpr int kSize = 48;
}  // namespace payroll_detail

// Uses a record and grows it to at least size bytes (new bytes zero): a
// record made before its layout reached that length still takes every field.
std::uint8_t* UseRecordAtLeast(std::int16_t recordType, std::int32_t id, std::int32_t size);

// Stores a text into a fixed field of that many bytes: cut to the field less
// its terminator, the rest zero.
// A double-byte character is never split.
inline void PutFieldText(std::uint8_t* record, int offset, const char* text, int fieldLength) {
  std::memset(record + offset, 0, static_cast<size_t>(fieldLength));
  int n = static_cast<int>(strnlen(text, static_cast<size_t>(fieldLength - 1)));
  if (n > 0 && text[n] != '\0' && IsLeadByteAt(text, n - 1)) --n;
  std::memcpy(record + offset, text, static_cast<size_t>(n));
}

// A zero-terminated text of a stored record, read no further than the limit
// nor past the record's end; empty when the record cannot be used.
std::string RecordText(std::int16_t recordType, std::int32_t id, int offset, int limit);
