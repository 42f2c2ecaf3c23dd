// Journal-record and transaction fields (journal_record_fields.h).
#include "reports/fields/journal_record_fields.h"

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/record_texts.h"
#include "objects/transaction_currency.h"
#include "reports/fields/card_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "trade/payment_application.h"

namespace {

constexpr std::int16_t kAccountType = 4;
constexpr std::int16_t kJournalType = 7;
constexpr std::int16_t kAllocationType = 9;
constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kJobType = 13;
constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kLineType = 16;

// Journal record offsets.
constexpr int kAmount = 16;
constexpr int kSecondAmount = 24;
constexpr int kAccount = 40;
constexpr int kLineCard = 44;
constexpr int kTransactionCard = 48;
constexpr int kDocument = 52;
constexpr int kPayrollCategory = 56;
constexpr int kJob = 60;
constexpr int kMemoText = 64;
constexpr int kDate = 84;
constexpr int kFlags = 96;
constexpr int kJournalType16 = 100;
constexpr int kSourceKind = 106;
constexpr int kReference = 112;
constexpr int kReferenceLength = 9;
constexpr int kPaymentSequence = 122;
constexpr int kCurrencyRecord = 128;
constexpr int kPaymentMethod = 136;
constexpr int kLinkedLine = 140;
constexpr int kLineRole = 144;
constexpr int kSecondDate = 148;
constexpr int kOtherText = 156;
constexpr int kPaymentText = 160;
constexpr int kThirdDate = 164;
constexpr int kAddressRecord = 176;
constexpr std::uint32_t kCredit = 1u << 8;
constexpr std::uint32_t kYearEnd = 1u << 9;
constexpr std::uint32_t kSplitJobs = 1u << 24;
constexpr int kStatusShift = 20;
// Other records.
constexpr int kDocumentCurrencyRecord = 172;
constexpr int kAccountSecondText = 560;
constexpr int kCardFlags = 176;
constexpr int kCardFrequency = 246;
constexpr int kCardRate = 248;
constexpr int kCardPeriodHours = 408;
constexpr std::uint32_t kCardHourly = 1u << 1;
constexpr int kJobPercent = 752;
constexpr int kJobParent = 768;
constexpr int kJobCard = 772;
constexpr int kJobText = 776;
constexpr int kJobWord = 780;
constexpr int kJobShown = 786;
constexpr int kJobCode = 804;
constexpr int kAllocationJournal = 24;
constexpr int kAllocationLine = 32;
constexpr int kSaleLineText = 68;

constexpr std::int16_t kPayrollSource = 113;
constexpr std::int16_t kJournalCodes = 522;
constexpr std::int16_t kJobCodes = 590;
constexpr std::int16_t kHeadingWords = 990;
constexpr std::int16_t kRangeWordItem = 140;
constexpr std::int16_t kPaymentKinds = 1727;
constexpr std::int16_t kPaymentSources = 16506;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kSplitJobNameItem = 130;
constexpr std::int16_t kSplitJobItem = 131;
constexpr std::int32_t kAccountRowsReport = 208;

const ReportRequest& Request() { return CurrentReportRequest; }

RecordImage Journal(std::int32_t id) { return RecordImage(kJournalType, id < 0 ? -id : id); }

std::uint32_t Flags(const RecordImage& line) { return line.Get<std::uint32_t>(kFlags); }

double SignedAmount(const RecordImage& line) {
  const auto amount = line.Get<double>(kAmount);
  return (Flags(line) & kCredit) != 0 ? -amount : amount;
}

double CurrencyRate(std::int32_t storedCurrency) {
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, storedCurrency);
  return TransactionCurrency_GetRate(&currency, false);
}

std::string DateText(DayNumber day, std::int32_t yearEnd) {
  return day == 0 ? std::string() : std::string(FormatDate(day, yearEnd).c_str());
}

std::int32_t StatusOf(const RecordImage& line) { return static_cast<std::int32_t>((Flags(line) >> kStatusShift) & 3); }

// The job value of the line, or the split-jobs text when the line is
// spread over several jobs; false when the line has no job.
bool JobOfLine(std::int32_t id, RecordImage* job, bool nameField, char* out) {
  const RecordImage line = Journal(id);
  if (line.IdAt(kJob) == 0) return false;
  if ((Flags(line) & kSplitJobs) != 0) {
    WriteTextValue(GetIndString(kFieldTexts, nameField ? kSplitJobNameItem : kSplitJobItem), out);
    return false;
  }
  *job = RecordImage(kJobType, line.IdAt(kJob));
  return job->Exists();
}

bool JobShowsCaptions(const RecordImage& job) { return job.Get<std::int16_t>(kJobShown) == 0; }

void WriteNegativeRow(std::int32_t id, void (*write)(const RecordImage&, char*), char* out) {
  if (id >= 0) return;
  const RecordImage line = Journal(id);
  if (line.Exists()) write(line, out);
}

std::int32_t RowAccount(std::int32_t id) { return id < 0 ? -id : Journal(id).IdAt(kAccount); }

}  // namespace

std::int32_t GetJournalRecordText(std::int32_t journalRecordId, char* out) {
  const std::int32_t card = JournalLine_GetCardId(journalRecordId);
  WriteLongValue(card, out);
  return card;
}

void JournalLineAmountField(std::int32_t id, char* out) { WriteMoneyValue(SignedAmount(Journal(id)), out); }

void LineCurrencyRateField(std::int32_t id, char* out) {
  WriteMoneyValue(CurrencyRate(Journal(id).IdAt(kCurrencyRecord)), out);
}

void DocumentCurrencyRateField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, Journal(id).IdAt(kDocument));
  WriteMoneyValue(CurrencyRate(document.IdAt(kDocumentCurrencyRecord)), out);
}

void WorkingDifferenceTimesAmountField(std::int32_t id, char* out) {
  const double difference = ReportWorkingValues[0] - ReportWorkingValues[1];
  WriteMoneyValue(difference == 0 ? 0 : difference * SignedAmount(Journal(id)), out);
}

void TransactionCardField(std::int32_t id, char* out) { GetJournalRecordText(id, out); }

void MaskedPaymentNumberField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  if (!line.Exists()) return;
  const sys::CString number = GetStoredScrambledText(3, line.IdAt(kMemoText), 3);
  const std::int16_t method = line.Get<std::int16_t>(kPaymentMethod);
  if (number.IsEmpty() || method == 0) {
    WriteTextValue(number, out);
    return;
  }
  WriteTextValue(MaskNumberText(number.c_str(), ListEntry_GetName(method).c_str()), out);
}

void AccountText5Field(std::int32_t id, char* out) {
  const RecordImage account(kAccountType, Journal(id).IdAt(kAccount));
  const auto text = account.IdAt(kAccountSecondText);
  if (text != 0) WriteTextValue(GetType2Text(5, text), out);
}

void Transaction1099BoxField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  if (!line.Exists()) return;
  const auto linked = line.IdAt(kLinkedLine);
  std::int32_t card = 0;
  if (linked != 0) {
    card = JournalLine_GetCardId(linked);
  } else if (line.Get<std::int16_t>(kLineRole) != 3) {
    card = line.IdAt(kTransactionCard);
  }
  WriteTextValue(Card_1099BoxText(card), out);
}

void ThirdDateField(std::int32_t id, char* out) { WriteLongValue(Journal(id).Get<std::int32_t>(kThirdDate), out); }

void PaymentSourceMarkField(std::int32_t id, char* out) {
  const std::int16_t source = Journal(id).Get<std::int16_t>(kSourceKind);
  if (source == 232) WriteTextValue(GetIndString(kPaymentSources, 2), out);
  if (source == 98) WriteTextValue(GetIndString(kPaymentSources, 1), out);
}

void PaymentSideTextField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  std::int16_t item = 112;
  if (line.Get<std::int16_t>(kPaymentSequence) == 2) {
    item = 114;
  } else if ((Flags(line) & kCredit) != 0 && line.Get<double>(kAmount) != 0) {
    item = 113;
  }
  WriteTextValue(GetIndString(kFieldTexts, item), out);
}

void PaymentDetailTextField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  const auto text = line.IdAt(kPaymentText);
  if (text != 0) WriteTextValue(GetType3Text(line.Get<std::int16_t>(kPaymentSequence) == 2 ? 5 : 4, text), out);
}

void TransactionCardAnnualPayField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  auto cardId = line.IdAt(kTransactionCard);
  if (cardId == 0) cardId = line.IdAt(kLineCard);
  const RecordImage card(kCardType, cardId);
  if (!card.Exists()) return;
  const auto rate = card.Get<double>(kCardRate);
  if ((card.Get<std::uint32_t>(kCardFlags) & kCardHourly) == 0) {
    WriteMoneyValue(rate, out);
    return;
  }
  const double weekly = MonthlyToPayPeriodAmount(card.Get<std::int16_t>(kCardFrequency), card.Get<double>(kCardPeriodHours));
  WriteMoneyValue(RoundToDecimals(3, rate) == 0 ? 0 : rate * 52 * weekly, out);
}

void LinkedAddressIdField(std::int32_t id, char* out) { WriteLongValue(Journal(id).IdAt(kAddressRecord), out); }

void JobTextField(std::int32_t id, char* out) {
  if (id < 0 && Request().reportId == kAccountRowsReport) id = -id;
  RecordImage job;
  if (JobOfLine(id, &job, true, out)) WriteTextValue(Job_GetText(job.Id()), out);
}

void ParentJobTextField(std::int32_t id, char* out) {
  RecordImage job;
  if (!JobOfLine(id, &job, false, out)) return;
  const auto parent = job.IdAt(kJobParent);
  if (parent != 0) WriteTextValue(Job_GetText(parent), out);
}

template <std::int16_t N>
void JobTextRecordField(std::int32_t id, char* out) {
  RecordImage job;
  if (!JobOfLine(id, &job, false, out)) return;
  const auto text = job.IdAt(kJobText);
  if (text != 0) WriteTextValue(GetType2Text(N, text), out);
}
template void JobTextRecordField<1>(std::int32_t, char*);
template void JobTextRecordField<2>(std::int32_t, char*);
template void JobTextRecordField<3>(std::int32_t, char*);
template void JobTextRecordField<4>(std::int32_t, char*);

void JobPercentCompleteField(std::int32_t id, char* out) {
  RecordImage job;
  if (JobOfLine(id, &job, false, out)) WriteTextValue(FormatNumberWithSuffix(job.Get<double>(kJobPercent), 2), out);
}

template <int Offset>
void JobDateField(std::int32_t id, char* out) {
  RecordImage job;
  if (JobOfLine(id, &job, false, out)) WriteTextValue(DateText(job.Get<DayNumber>(Offset), 0), out);
}
template void JobDateField<760>(std::int32_t, char*);
template void JobDateField<764>(std::int32_t, char*);

void JobCardNameField(std::int32_t id, char* out) {
  RecordImage job;
  if (!JobOfLine(id, &job, false, out)) return;
  const auto card = job.IdAt(kJobCard);
  if (card != 0) WriteTextValue(Card_GetFullName(card), out);
}

void JobCodeTextField(std::int32_t id, char* out) {
  RecordImage job;
  if (JobOfLine(id, &job, false, out) && JobShowsCaptions(job)) {
    WriteTextValue(GetIndString(kJobCodes, job.Get<std::int16_t>(kJobCode) + 1), out);
  }
}

void JobHeaderWordField(std::int32_t id, char* out) {
  RecordImage job;
  if (JobOfLine(id, &job, false, out) && JobShowsCaptions(job)) {
    WriteTextValue(GetIndString(kFieldTexts, (job.Get<std::uint32_t>(kJobWord) & 1) != 0 ? 94 : 95), out);
  }
}

void DateRangeTextField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  const std::string text = std::string(FormatDate(line.Get<DayNumber>(kThirdDate), 0).c_str()) + " " +
                           GetIndString(kHeadingWords, kRangeWordItem).c_str() + " " +
                           FormatDate(line.Get<DayNumber>(kSecondDate), (Flags(line) & kYearEnd) != 0 ? 1 : 0).c_str();
  WriteTextValue(text, out);
}

void LineStatusTextField(std::int32_t id, char* out) {
  if (id == 0) return;
  WriteTextValue(GetIndString(kPaymentKinds, StatusOf(Journal(id)) + 1), out);
}

void WorkingValueLessQuantityField(std::int32_t id, char* out) {
  WriteMoneyValue(ReportWorkingValues[0] - Journal(id).Get<double>(kSecondAmount), out);
}

void StatusMemoField(std::int32_t id, char* out) {
  const RecordImage line = Journal(id);
  const auto text = line.IdAt(kMemoText);
  if (StatusOf(line) == 2 && text != 0) WriteTextValue(GetType3Text(13, text), out);
}

void NegativeRowReferenceField(std::int32_t id, char* out) {
  WriteNegativeRow(id, [](const RecordImage& line, char* o) {
    const auto linked = line.IdAt(kLinkedLine);
    const RecordImage source = linked != 0 ? Journal(linked) : line;
    WriteTextValue(source.Text(kReference, kReferenceLength), o);
  }, out);
}

void NegativeRowCreditFlagField(std::int32_t id, char* out) {
  WriteNegativeRow(id, [](const RecordImage& line, char* o) { WriteFlagValue((Flags(line) & kCredit) != 0, o); }, out);
}

void NegativeRowDebitFlagField(std::int32_t id, char* out) {
  WriteNegativeRow(id, [](const RecordImage& line, char* o) { WriteFlagValue((Flags(line) & kCredit) == 0, o); }, out);
}

void NegativeRowJournalCodeField(std::int32_t id, char* out) {
  WriteNegativeRow(id, [](const RecordImage& line, char* o) {
    WriteTextValue(GetIndString(kJournalCodes, line.Get<std::int16_t>(kJournalType16) + 1), o);
  }, out);
}

void NegativeRowMemoField(std::int32_t id, char* out) {
  WriteNegativeRow(id, [](const RecordImage& line, char* o) {
    const auto text = line.IdAt(kMemoText);
    if (text != 0) WriteTextValue(GetType3Text(1, text), o);
  }, out);
}

void NegativeRowDateField(std::int32_t id, char* out) {
  WriteNegativeRow(id, [](const RecordImage& line, char* o) {
    WriteTextValue(DateText(line.Get<DayNumber>(kDate), (Flags(line) & kYearEnd) != 0 ? 1 : 0), o);
  }, out);
}

void RowAccountNumberField(std::int32_t id, char* out) {
  const std::int32_t account = RowAccount(id);
  if (account != 0) WriteTextValue(Account_GetNumberText(account, true), out);
}

void RowAccountNameField(std::int32_t id, char* out) {
  const std::int32_t account = RowAccount(id);
  if (account != 0) WriteTextValue(Account_GetName(account), out);
}

void AbsoluteRowIdField(std::int32_t id, char* out) { WriteLongValue(id < 0 ? -id : id, out); }

void AllocationMemoField(std::int32_t id, char* out) {
  const RecordImage allocation(kAllocationType, id);
  sys::CString memo;
  const auto saleLine = allocation.IdAt(kAllocationLine);
  if (saleLine != 0) {
    const auto text = RecordImage(kLineType, saleLine).IdAt(kSaleLineText);
    if (text != 0) memo = GetType2Text(1, text);
  } else {
    const RecordImage line = Journal(allocation.IdAt(kAllocationJournal));
    if (line.Get<std::int16_t>(kSourceKind) == kPayrollSource) {
      memo = PayrollCategory_GetName(line.IdAt(kPayrollCategory));
    } else if (line.IdAt(kOtherText) != 0) {
      memo = GetType3Text(1, line.IdAt(kOtherText));
    }
  }
  WriteTextValue(LineBreaksToSpaces(memo), out);
}
