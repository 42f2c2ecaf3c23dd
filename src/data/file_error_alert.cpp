#include "data/file_error_alert.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_errors.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "data/engine_errors.h"

namespace {

constexpr std::int16_t kSystemErrorTextsList = 300;
constexpr std::int16_t kLastProgramFileOperation = 20;

}  // namespace

std::int16_t ShowFileErrorAlert(std::int16_t operation, std::int32_t error) {
  CString number;
  number.Format("%d", error);
  CString systemText;
  if (operation <= kLastProgramFileOperation) systemText = GetIndString(kSystemErrorTextsList, 2 - error);
  ParamText("", number, GetIndString(kOperationNamesList, operation), systemText);
  return ShowAlert(kFileErrorAlert, 0);
}

void CheckFileIoError() {
  if (LastFileError.code != 0 && ShowFileErrorAlert(LastFileError.step, LastFileError.code) == 2) {
    ProgramFailureFlag = 1;
  }
  QuitFlag = 0;
}
