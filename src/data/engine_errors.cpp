#include "data/engine_errors.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"

namespace {

constexpr std::int16_t kItemEngineFailure = 9;
constexpr std::int16_t kItemOtherUser = 17;
constexpr std::int16_t kItemDiskFull = 15;
constexpr std::int16_t kItemStorageFailure = 21;
constexpr std::int16_t kItemConnectionLost = 53;
constexpr std::int16_t kStorageFullDetail = 35;
constexpr std::int16_t kItemCommitFailed = 40;
constexpr std::int16_t kItemRegistrationFailed = 44;
constexpr std::int16_t kItemCommitFailedShown = 48;

UserNameProc userNameProc = nullptr;

CString Number(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

DMErrorDetail ReadDetail() {
  DMErrorDetail detail = {};
  DMGetLastError(CompanyFile.db, &detail);
  return detail;
}

// A storage that is full, failing or out of reach ends the program at once,
// saying which.
void EndOnStorageFailure(std::int16_t code, const DMErrorDetail& detail) {
  if (code == kDMErrConnectionLost) FatalErrorExit(GetIndString(kDataMessagesList, kItemConnectionLost), "");
  if (detail.kind != kDMDetailStorage || detail.detail < kStorageFullDetail || detail.detail > 37) return;
  const bool full = detail.detail == kStorageFullDetail;
  FatalErrorExit(GetIndString(kDataMessagesList, full ? kItemDiskFull : kItemStorageFailure), "");
}

CString EngineTextWithDetail(std::int16_t operation, std::int16_t code, const DMErrorDetail& detail) {
  std::int16_t word = detail.kind == kDMDetailStorage ? detail.detail : 0;
  CString detailText = Number(detail.value1) + ":" + Number(detail.value2) + ":" + Number(word);
  return NewListStringParams2(kDataMessagesList, kItemEngineFailure, "", Number(code),
                              GetIndString(kOperationNamesList, operation), detailText);
}

bool IsTransactionEnd(std::int16_t operation) {
  return operation == kOpAbortTransaction || operation == kOpCommitTransaction || operation == kOpBroadcast;
}

CString NotificationText(std::int16_t operation, const NotificationStatus& status, std::int16_t commitItem) {
  if (status.code == kStatusOk) return CString();
  std::int32_t third = status.code == kStatusSystemError ? status.values[2] : 0;
  CString values = Number(status.values[0]) + ":" + Number(status.values[1]) + ":" + Number(third);
  CString detail = Number(status.code) + ":" + values;
  if (IsTransactionEnd(operation)) {
    CString text = NewListStringParams2(kDataMessagesList, commitItem, "", detail, "", "");
    std::int32_t userId = IMGetErrorUserID(CompanyFile.im);
    CString name = (userId != -1 && userNameProc != nullptr) ? userNameProc(userId) : CString();
    if (!name.IsEmpty()) text += NewListStringParams2(kDataMessagesList, kItemOtherUser, name, "", "", "");
    return text;
  }
  if (operation == kOpRegisterNotifications) {
    return NewListStringParams2(kDataMessagesList, kItemRegistrationFailed, "", detail, "", "");
  }
  return NewListStringParams2(kDataMessagesList, kItemEngineFailure, "", Number(status.code),
                              GetIndString(kOperationNamesList, operation), values);
}

void ShowFailureAlert(const CString& text, const CString& code, const CString& operationName, const CString& detail) {
  ParamText(text, code, operationName, detail);
  if (ShowAlert(kEngineFailureAlert, 1) == 2) {
    QuitFlag = 1;
    ProgramFailureFlag = 1;
  }
}

NotificationStatus LastNotificationStatus() {
  IMStatus status = {};
  IMGetError(CompanyFile.im, &status);
  return {status.code, {status.value1, status.value2, status.value3}};
}

}  // namespace

void SetUserNameProc(UserNameProc proc) { userNameProc = proc; }

CString EngineErrorText(std::int16_t operation, std::int16_t code) {
  DMErrorDetail detail = ReadDetail();
  EndOnStorageFailure(code, detail);
  return EngineTextWithDetail(operation, code, detail);
}

void ReportEngineError(std::int16_t operation, std::int16_t code) {
  if (code == 0) return;
  DMErrorDetail detail = ReadDetail();
  EndOnStorageFailure(code, detail);
  CString text = EngineTextWithDetail(operation, code, detail);
  std::int16_t word = detail.kind == kDMDetailStorage ? detail.detail : 0;
  CString detailText = Number(detail.value1) + ":" + Number(detail.value2) + ":" + Number(word);
  ShowFailureAlert(text, Number(code), GetIndString(kOperationNamesList, operation), detailText);
}

CString NotificationErrorText(std::int16_t operation, const NotificationStatus& status) {
  return NotificationText(operation, status, kItemCommitFailed);
}

void ReportNotificationError(std::int16_t operation, const NotificationStatus& status) {
  if (status.code == kStatusOk) return;
  CString text = NotificationText(operation, status, kItemCommitFailedShown);
  ShowFailureAlert(text, Number(status.code), GetIndString(kOperationNamesList, operation), "");
}

void EngineFailure(std::int32_t internalError, std::int16_t operation) {
  ReportInternalError(internalError, EngineErrorText(operation, DMGetError(CompanyFile.db)));
}

void NotificationFailure(std::int32_t internalError, std::int16_t operation) {
  ReportInternalError(internalError, NotificationErrorText(operation, LastNotificationStatus()));
}
