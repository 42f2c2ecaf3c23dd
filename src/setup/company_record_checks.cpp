// The verification pass's check of the company records (record type 1): the
// company information record through its own check, and the records of
// users, windows, settings and stored chunks kept beside it, each naming its
// owner record.
#include "data/company_record.h"
#include "data/record_layout.h"
#include "objects/record_fields.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

constexpr std::int16_t kRecordTypeCompany = 1;
constexpr std::int16_t kKindCleared = 48;
constexpr std::int16_t kKindTextSet = 150;
constexpr int kTextSetSize = 36;

bool CompanyRecordExists(std::int32_t id) { return RecordExists(kRecordTypeCompany, id); }

bool IsNumberedChunk(std::int16_t kind) { return kind == kKindCompanyFontChunk || (kind >= 151 && kind <= 200); }

}  // namespace

void CheckCompanyRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  const auto owner = FieldAt<std::int32_t>(r, kSystemOwnerOffset);
  const auto item = FieldAt<std::int16_t>(r, kSystemItemOffset);
  const auto marker = FieldAt<std::int16_t>(r, kSystemMarkerOffset);
  if (kind == kKindCompanyRecord) {
    CheckCompanyInformationRecord(r);
  } else if (kind == kKindUserBlobChunk) {
    if (owner != 0 && !CompanyRecordExists(owner)) ReportVerifyProblem(82);
    if (marker == 0) ReportVerifyProblem(87);
  } else if (IsNumberedChunk(kind)) {
    if (owner != 0) ReportVerifyProblem(82);
    if (marker == 0) ReportVerifyProblem(87);
  } else if (kind == kKindCleared) {
    if (owner != 0) ReportVerifyProblem(82);
    if (marker != 0) ReportVerifyProblem(87);
  } else if (kind == kKindUserSettings) {
    if (owner != IdOf(r)) ReportVerifyProblem(82);
  } else if (kind == kKindWindowPositions) {
    if (marker == 0) ReportVerifyProblem(87);
    if (!CompanyRecordExists(owner)) ReportVerifyProblem(82);
  } else if (kind >= 206 && kind <= 208) {
    if (!CompanyRecordExists(owner)) ReportVerifyProblem(82);
  } else if (kind == kKindUserExtra) {
    if (owner != 0 && !CompanyRecordExists(owner)) ReportVerifyProblem(82);
    if (item != 0) ReportVerifyProblem(88);
    if (marker == 0) ReportVerifyProblem(87);
  } else if (kind == kKindTextSet) {
    if (!CompanyRecordExists(owner)) ReportVerifyProblem(82);
    if (item != 0) ReportVerifyProblem(88);
    if (marker == 0) ReportVerifyProblem(87);
    for (int i = 0; i < kTextSetSize; ++i) {
      CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kSystemBodyOffset + 4 * i), 106);
    }
  }
}
