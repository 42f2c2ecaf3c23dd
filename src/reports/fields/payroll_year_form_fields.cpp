// The payroll year-end form fields (payroll_year_form_fields.h).
#include "reports/fields/payroll_year_form_fields.h"

#include <cstring>
#include <string>

#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"

namespace {

constexpr int kKeyWord = 16;
constexpr int kFlags = 24;
constexpr int kNamesText = 28;
constexpr int kAddressText = 32;
constexpr int kRelatedDate = 40;
constexpr int kFirstAmounts[2] = {256, 240};
constexpr int kSecondAmounts[2] = {264, 248};
constexpr int kDetailsText = 296;
constexpr std::int16_t kIndexByKeyWord = 2;
constexpr std::uint32_t kFirstCaptionBit = 1u << 7;
constexpr std::uint32_t kSecondCaptionBit = 1u << 8;

constexpr std::int16_t kStatusCaptions = 1719;
constexpr std::int16_t kBankAccountKinds = 1723;
constexpr int kBankKindWord = 56;
constexpr std::uint32_t kSavingsBit = 1u << 4;
constexpr std::int16_t kPayrollYearTexts = 8301;
constexpr std::int16_t kPayrollYearItem = 14;
constexpr std::int16_t kCodeTexts = 9623;
constexpr std::int16_t kShownCodesItem = 2;
constexpr std::int16_t kStoredCodesItem = 3;
constexpr std::int32_t kBlankLineWidth = 75;

RecordImage Form(std::int32_t id) { return RecordImage(kRecordTypeYearEndForm, id); }

// The first form record with the same key word as the row's.
RecordImage RelatedForm(std::int32_t id) {
  const RecordImage row = Form(id);
  if (!row.Exists()) return RecordImage();
  const auto key = row.Get<std::int32_t>(kKeyWord);
  std::uint8_t prefix[4];
  std::memcpy(prefix, &key, 4);
  return Form(FindRecordId(kRecordTypeYearEndForm, kIndexByKeyWord, prefix, 4, kRelationEqual));
}

sys::CString NamesText(const RecordImage& form, std::int16_t number) {
  return form.Exists() ? GetType2Text(number, form.IdAt(kNamesText)) : sys::CString();
}

sys::CString DetailsText(const RecordImage& form, std::int16_t number) {
  return form.Exists() ? GetType18Text(number, form.IdAt(kDetailsText)) : sys::CString();
}

// The character's place in the stored codes gives the shown one.
sys::CString TranslateCodeChar(char code) {
  const sys::CString stored = GetIndString(kCodeTexts, kStoredCodesItem);
  const sys::CString shown = GetIndString(kCodeTexts, kShownCodesItem);
  const char* at = code == 0 ? nullptr : std::strchr(stored.c_str(), code);
  if (at == nullptr) return {};
  const auto i = static_cast<std::int32_t>(at - stored.c_str());
  if (i >= shown.GetLength()) return {};
  return sys::CString(std::string(1, shown[i]).c_str());
}

}  // namespace

bool IsInPayrollYearWindow(DayNumber day) {
  const std::int16_t year = GetCurrentPayrollYear();
  return day >= DayNumberOf(year, 1, 1) && day <= DayNumberOf(year, 12, 31);
}

template <int N>
void FormAddressLineField(std::int32_t id, char* out) {
  const RecordImage form = Form(id);
  if (id == 0 || !form.Exists()) return;
  WriteTextValue(GetNthFieldDefault(GetType18Text(1, form.IdAt(kAddressText)), N), out);
}

void FormStatusCaptionField(std::int32_t id, char* out) {
  const RecordImage form = Form(id);
  if (id == 0) return;
  const auto flags = form.Get<std::uint32_t>(kFlags);
  const std::int16_t item = (flags & kFirstCaptionBit) != 0 ? 2 : (flags & kSecondCaptionBit) != 0 ? 3 : 1;
  WriteTextValue(GetIndString(kStatusCaptions, item), out);
}

void FormNameField(std::int32_t id, char* out) {
  const RecordImage form = Form(id);
  std::string text = NamesText(form, 3).c_str();
  const sys::CString second = NamesText(form, 4);
  if (second.GetLength() > 0) text += std::string(" ") + second.c_str();
  WriteTextValue(text, out);
}

template <int N>
void FormDetailsLineField(std::int32_t id, char* out) {
  WriteTextValue(GetNthFieldDefault(DetailsText(Form(id), 1), N), out);
}

template <int N>
void FormDetailsTextField(std::int32_t id, char* out) {
  WriteTextValue(DetailsText(Form(id), N), out);
}

void FormFirstAmountsField(std::int32_t id, char* out) {
  const RecordImage form = Form(id);
  WriteMoneyValue(form.Get<double>(kFirstAmounts[0]) + form.Get<double>(kFirstAmounts[1]), out);
}

void FormSecondAmountsField(std::int32_t id, char* out) {
  const RecordImage form = Form(id);
  WriteMoneyValue(form.Get<double>(kSecondAmounts[0]) + form.Get<double>(kSecondAmounts[1]), out);
}

void RelatedFormNumbersField(std::int32_t id, char* out) {
  const RecordImage related = RelatedForm(id);
  if (!related.Exists()) return;
  WriteTextValue(std::string(NamesText(related, 11).c_str()) + "/" + NamesText(related, 12).c_str(), out);
}

void RelatedFormTextField(std::int32_t id, char* out) { WriteTextValue(NamesText(RelatedForm(id), 17), out); }

void RelatedFormDateField(std::int32_t id, char* out) {
  WriteLongValue(static_cast<std::int32_t>(RelatedForm(id).Get<DayNumber>(kRelatedDate)), out);
}

template <int Offset>
void FormDateInYearField(std::int32_t id, char* out) {
  const RecordImage form = Form(id);
  WriteFlagValue(form.Exists() && IsInPayrollYearWindow(form.Get<DayNumber>(Offset)), out);
}

template <int Offset>
void FormCodeField(std::int32_t id, char* out) {
  WriteTextValue(TranslateCodeChar(Form(id).Get<char>(Offset)), out);
}

template <int Offset>
void FormCodePresentField(std::int32_t id, char* out) {
  WriteFlagValue(Form(id).Get<char>(Offset) != 0, out);
}

void BankAccountKindField(std::int32_t id, char* out) {
  const RecordImage details(kRecordTypeBankDetails, id);
  if (!details.Exists()) return;
  const bool savings = (details.Get<std::uint32_t>(kBankKindWord) & kSavingsBit) != 0;
  WriteTextValue(GetIndString(kBankAccountKinds, savings ? 2 : 1), out);
}

void PayrollYearCaptionField(std::int32_t /*id*/, char* out) {
  sys::CString year;
  FormatInt(year, GetCurrentPayrollYear());
  WriteTextValue(std::string(GetIndString(kPayrollYearTexts, kPayrollYearItem).c_str()) + year.c_str() + ":", out);
}

void PayrollYearBefore2007Field(std::int32_t /*id*/, char* out) {
  WriteFlagValue(IsCompanyFileOpen() && IsPayrollYearBefore2007(), out);
}

void BlankLineField(std::int32_t /*id*/, char* out) {
  sys::CString blanks;
  PadString(blanks, kBlankLineWidth, ' ', true);
  WriteTextValue(blanks, out);
}

template void FormAddressLineField<1>(std::int32_t, char*);
template void FormAddressLineField<2>(std::int32_t, char*);
template void FormAddressLineField<3>(std::int32_t, char*);
template void FormAddressLineField<4>(std::int32_t, char*);
template void FormDetailsLineField<1>(std::int32_t, char*);
template void FormDetailsLineField<2>(std::int32_t, char*);
template void FormDetailsTextField<2>(std::int32_t, char*);
template void FormDetailsTextField<3>(std::int32_t, char*);
template void FormDetailsTextField<4>(std::int32_t, char*);
template void FormDateInYearField<232>(std::int32_t, char*);
template void FormDateInYearField<236>(std::int32_t, char*);
template void FormCodeField<36>(std::int32_t, char*);
template void FormCodeField<37>(std::int32_t, char*);
template void FormCodeField<38>(std::int32_t, char*);
template void FormCodeField<39>(std::int32_t, char*);
template void FormCodePresentField<36>(std::int32_t, char*);
template void FormCodePresentField<37>(std::int32_t, char*);
template void FormCodePresentField<38>(std::int32_t, char*);
template void FormCodePresentField<39>(std::int32_t, char*);
