// The framed date fields (date_box.h).
#include "analysis/date_box.h"

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "objects/date_text_fields.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"

void DateBox_Draw(std::int32_t field, std::int32_t own, DayNumber day, bool withText) {
  if (own < 0 || FindFieldIndexById(field, own) < 0) return;
  gdi::RECT rect = GetFieldRectById(field, own);
  EraseRect(&rect);
  FrameRect(&rect);
  if (!withText) return;
  rect.left += 3;
  DrawTextJustified(FormatDate(day, 0), kJustifyLeft, &rect);
}

sys::CString DateBox_EditText(DayNumber day) {
  DateField_Display(day, 0, 0);
  return EditString;
}

bool DateBox_TakeTyped(DayNumber* day) {
  DayNumber typed = *day;
  std::int32_t yearEnd = 0;
  WarnedDateField_Handle(0, &typed, &yearEnd);
  if (ProgramFailureFlag != 0) return false;
  *day = typed;
  return true;
}
