// The employer's name and address; see employer_block.h.
#include "payroll/employer_block.h"

#include "core/field_text.h"
#include "data/company_record.h"
#include "windows/field_state.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kAddressText = 1;

}  // namespace

std::string EmployerNameAndAddress() {
  std::string block = GetCompanyName().c_str();
  std::string line;
  // The address keeps its lines whichever break ends them.
  const std::string address = GetCompanyText(kAddressText).c_str();
  for (std::size_t i = 0; i <= address.size(); ++i) {
    const bool breaks = i == address.size() || address[i] == '\r' || address[i] == '\n';
    if (!breaks) {
      line += address[i];
      continue;
    }
    if (!line.empty()) block += (block.empty() ? "" : "\r\n") + line;
    line.clear();
  }
  return block;
}

void DrawEmployerNameAndAddress(const gdi::RECT* rect) {
  DrawWrappedText(EmployerNameAndAddress().c_str(), rect, TextFormat{}, 0);
}

void ShowEmployerFieldsOfCompany(std::int32_t windowIndex, std::initializer_list<std::int32_t> fields) {
  if (windowIndex < 0 || windowIndex >= WindowCount) return;
  for (const std::int32_t field : fields) {
    const std::int32_t i = FindFieldIndexById(field, windowIndex);
    if (i < 0) continue;
    const bool enabled = (AppWindows[windowIndex].fields[i].flags & kFieldEnabled) != 0;
    SetFieldState(i, GetCompanyInfoRecord(), enabled ? 1 : 0, 0, windowIndex);
  }
}
