// The calculator pop-up. Arithmetic is in doubles without rounding; an
// entry's value is its text rounded to the decimals typed. The pop-up draws
// its displays and its tape itself when its window paints.

#include "objects/calculator_popup.h"

#include <algorithm>
#include <cstring>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "win/focus.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Runs a four-function calculator in a pop-up attached to an input field. Keys and button presses
// meet in OnKey, which sends digits and editing keys to the engine's TypeKey, and operators
// through OperatorPath to EnterOperator. The engine holds one accumulator, one entry that carries
// its own pending operator, and a tape with the newest line first. Painting only reads that state,
// so a change shows once Redraw has invalidated the field it touches. After a key the accumulator
// is formatted into valueText_, which is up to date by the time Enter is passed to the base
// controller.
constexpr std::int32_t kAccumulatorField = 1;
constexpr std::int32_t kOperatorField = 3;
constexpr std::int32_t kEntryField = 4;
constexpr std::int32_t kDisplayFrameField = 5;
constexpr std::int32_t kTapeControl = 9;
constexpr std::int32_t kTapeCellsPerRow = 2;
constexpr std::int32_t kEqualsButton = 18;

constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kClear = 12;
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kDelete = 302;
constexpr std::int32_t kSignChange = 0xB1;
constexpr std::int32_t kNegativeSignList = 5203;
constexpr std::int32_t kNegativeSignItem = 9;
constexpr std::int32_t kTapeDecimals = 10;

// The key each button stands for, by control id.
constexpr std::int32_t kButtonKeys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                                        kClear, '*', '/', '+', '-', kSignChange, kBackspace, '.', '='};

bool IsArithmetic(std::int32_t op) { return op == '*' || op == '+' || op == '-' || op == '/'; }

sys::CString NegativeSign() {
  // An empty sign must not get out of here: strstr finds an empty text at the start of any string,
  // so the sign key could then never add a sign.
  sys::CString sign = GetIndString(kNegativeSignList, kNegativeSignItem);
  return sign.IsEmpty() ? sys::CString("-") : sign;
}

sys::CString TrimmedTenDecimals(double value) {
  sys::CString text = TrimDecimalZeros(FormatNumberString(kTapeDecimals, value), 0);
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  // Trimming the zeros can leave a bare point at the end, as in "12.", and that is cut as well.
  if (length > 0 && text[length - 1] == '.') text = text.Left(length - 1);
  return text;
}

std::int32_t DecimalsTyped(const char* text) {
  // "12.50" gives 2, while "12" and "12." both give 0; SetEntryText rounds to this count.
  const char* point = std::strchr(text, '.');
  return point == nullptr ? 0 : static_cast<std::int32_t>(std::strlen(point + 1));
}

}  // namespace

// ---- The engine --------------------------------------------------------------------

void CalculatorEngine::AppendToTape(const CalculatorTapeEntry& entry) {
  // The first line has no earlier value to be combined with, so its operator is blanked, on a copy
  // that leaves the caller's entry as it was.
  CalculatorTapeEntry line = entry;
  if (tape.empty()) line.op = ' ';
  tape.insert(tape.begin(), line);
}

// Combines the accumulator with the entry by the operator typed before that entry, not by the key
// just pressed. Success records the entry on the tape and leaves operator ' ', with which a
// further call does nothing. A false result, as for a zero divisor, leaves accumulator, tape and
// entry untouched.
bool CalculatorEngine::Apply() {
  switch (current.op) {
    // Operator 0 marks the first entry of a calculation, which is loaded instead of combined.
    case 0: accumulator = current.value; break;
    case '+': accumulator = current.value + accumulator; break;
    case '-': accumulator = accumulator - current.value; break;
    case '*': accumulator = current.value * accumulator; break;
    case '/':
      if (current.value == 0) return false;
      accumulator = accumulator / current.value;
      break;
    case '=':
      current.value = accumulator;
      current.text = accumulator == 0 ? sys::CString() : TrimmedTenDecimals(accumulator);
      break;
    case ' ': return true;
    default: return false;
  }
  AppendToTape(current);
  current = CalculatorEntry{};
  current.op = ' ';
  return true;
}

// For 12 + 3 =, the '+' loads 12 through operator 0 and becomes pending, then '=' adds 3 for 15
// and leaves ' ' pending. The result stays in the accumulator, so a following '*' carries on from
// 15. After a division by zero the entry is dropped and the accumulator keeps its value.
bool CalculatorEngine::EnterOperator(std::int32_t key) {
  if (key == ' ') return true;
  Apply();
  if (!IsArithmetic(key)) {
    if (IsArithmetic(current.op)) {
      current.op = '=';
      Apply();
    }
    key = ' ';
  }
  current = CalculatorEntry{};
  current.op = key;
  return true;
}

bool CalculatorEngine::TypeKey(std::int32_t key) {
  // Without a pending operator an entry could not be applied to the accumulator, so typing is
  // refused until an operator is pressed.
  if (current.op == ' ' || current.op == '=') return false;
  sys::CString text = current.text;
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  if (key == kBackspace || key == kDelete) {
    if (length == 0) return false;
    text = text.Left(length - 1);
  } else if (key == kSignChange) {
    // The key toggles: a sign found in the text is cut out, otherwise one is put in front, so "5"
    // turns into "-5" and back again.
    const sys::CString sign = NegativeSign();
    const char* at = std::strstr(text, sign);
    if (at == nullptr) {
      text = sign + text;
    } else {
      const auto offset = static_cast<std::int32_t>(at - static_cast<const char*>(text));
      text = text.Left(offset) + sys::CString(at + std::strlen(sign));
    }
  } else if (key == '.') {
    // A number takes one point only, and a point typed into an empty entry becomes "0.".
    if (std::strchr(text, '.') != nullptr) return false;
    if (length == 0) text = "0";
    text += ".";
  } else {
    const char typed[2] = {static_cast<char>(key), '\0'};
    text += typed;
  }
  SetEntryText(text);
  return true;
}

// Keeps the entry's text and value in step, so edits have to pass through here. A sign other than
// "-" is taken out before ScanDouble and the value negated afterwards; a plain "-" stays in the
// text for ScanDouble to read.
void CalculatorEngine::SetEntryText(const sys::CString& text) {
  current.text = text;
  sys::CString plain = text;
  const sys::CString sign = NegativeSign();
  const char* at = std::strstr(plain, sign);
  const bool negative = at != nullptr && sign != "-";
  if (negative) plain = plain.Left(static_cast<std::int32_t>(at - static_cast<const char*>(plain))) +
                        sys::CString(at + std::strlen(sign));
  const double value = ScanDouble(plain);
  current.value = RoundToDecimals(DecimalsTyped(plain), negative ? -value : value);
}

// Resetting the entry also puts its operator back to 0, so the next number typed starts a new
// calculation.
void CalculatorEngine::Clear() {
  accumulator = 0;
  tape.clear();
  current = CalculatorEntry{};
}

// ---- The controller ----------------------------------------------------------------

CalculatorController::CalculatorController() : FieldPopupController(kCalculatorKind) {}

// The base class's result is not used; success is judged by ProgramFailureFlag at the end.
std::int32_t CalculatorController::OnOpen() {
  FieldPopupController::OnOpen();
  const std::int32_t own = OwnWindow();
  if (own != -1 && ProgramFailureFlag == 0) {
    win::HWND equals = FindChildWindowById(kEqualsButton, own);
    if (equals != nullptr) win::SetFocus(equals);
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// Feeds the field's text in as the first entry, then the operator from the low byte of the
// parameter. The order matters: the entry still has operator 0, so the operator loads it. Opening
// on 250 with '*' leaves accumulator 250, one tape line and '*' pending.
std::int32_t CalculatorController::OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) {
  const std::int32_t result = FieldPopupController::OnOpenWithRecord(parameter, flag);
  if (result == 0) return result;
  engine_.SetEntryText(valueText_);
  Redraw(kEntryField);
  OperatorPath(parameter & 0xFF);
  valueText_ = FormatValue(engine_.accumulator);
  return result;
}

std::int32_t CalculatorController::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  // Control ids index kButtonKeys directly, so id 11 is '*' and id 18 is '='; the table has to
  // stay in the order of the button ids.
  if (id < 0 || id >= static_cast<std::int32_t>(std::size(kButtonKeys))) return 0;
  return OnKey(KeyEvent(kButtonKeys[id]));
}

std::int32_t CalculatorController::OperatorPath(std::int32_t key) {
  if (!IsArithmetic(key) && key != '=') key = ' ';
  // The tape length is taken first because not every operator adds a line, and redrawing the tape
  // invalidates the whole client area.
  const std::size_t lines = engine_.tape.size();
  engine_.EnterOperator(key);
  if (key != ' ') {
    engine_.current.text = sys::CString();
    Redraw(kEntryField);
  }
  Redraw(kOperatorField);
  Redraw(kAccumulatorField);
  if (engine_.tape.size() != lines) Redraw(kTapeControl);
  return 1;
}

// Editing keys count as handled even when TypeKey refuses them, so they do not reach the base
// controller. Keys unknown here are passed to it unchanged.
std::int32_t CalculatorController::OnKey(const KeyEvent& key) {
  const std::int32_t c = key.character;
  bool enter = false;
  std::int32_t handled = 0;
  if (c == kBackspace || c == '.' || (c >= '0' && c <= '9') || c == kDelete || c == kSignChange) {
    if (engine_.TypeKey(c)) Redraw(kEntryField);
    handled = 1;
  } else if (c == kClear) {
    engine_.Clear();
    Redraw(kTapeControl);
    Redraw(kOperatorField);
    Redraw(kAccumulatorField);
    handled = 1;
  } else if (c == kEnter || c == '=') {
    OperatorPath('=');
    enter = true;
  } else if (IsArithmetic(c)) {
    handled = OperatorPath(c);
  }
  // Digits typed do not alter this text until an operator, Enter or "=" applies them to the
  // accumulator.
  valueText_ = FormatValue(engine_.accumulator);
  if (enter) return FieldPopupController::OnKey(KeyEvent(kEnter));
  return handled != 0 ? handled : FieldPopupController::OnKey(key);
}

// Money keeps all the field's decimals, while other numbers lose trailing zeros and a bare point:
// with 2 decimals, 7.5 reads "7.50" as money and "7.5" otherwise. Without a window 2 decimals are
// assumed.
sys::CString CalculatorController::FormatValue(double value) const {
  const std::int32_t own = OwnWindow();
  const std::int32_t decimals = own != -1 ? AppWindows[own].editDecimals : 2;
  const bool money = own != -1 && AppWindows[own].editInputKind == kInputAmount;
  sys::CString text = FormatNumberString(decimals, value);
  if (money) return text;
  text = TrimDecimalZeros(text, 0);
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  if (length > 0 && text[length - 1] == '.') text = text.Left(length - 1);
  return text;
}

// Starts from ten decimals, so an entry finer than the field's decimals keeps its digits on the
// tape; money is then padded to the field's decimals.
sys::CString CalculatorController::FormatTapeValue(double value) const {
  const std::int32_t own = OwnWindow();
  if (own == -1 || AppWindows[own].editInputKind != kInputAmount) return TrimmedTenDecimals(value);
  const std::int32_t decimals = AppWindows[own].editDecimals;
  sys::CString text = TrimDecimalZeros(FormatNumberString(kTapeDecimals, value), decimals);
  return PadDecimalDigits(text, decimals, ".");
}

sys::CString CalculatorController::DisplayText(std::int32_t field) const {
  if (field == kAccumulatorField) return FormatValue(engine_.accumulator);
  if (field == kOperatorField) {
    const std::int32_t op = engine_.current.op;
    if (op == 0) return sys::CString();
    const char text[2] = {op == '=' ? ' ' : static_cast<char>(op), '\0'};
    return sys::CString(text);
  }
  if (field == kEntryField) {
    sys::CString text = engine_.current.text.IsEmpty() ? sys::CString("0") : engine_.current.text;
    if (std::strchr(text, '.') == nullptr) text += ".";
    // The engine's text keeps '.', which TypeKey and DecimalsTyped search for; the currency's
    // separator goes into this copy for display alone.
    text.Replace(".", CurrencyDecimalSeparator(OwnWindow() != -1 ? AppWindows[OwnWindow()].editCurrency : 0));
    return text;
  }
  return sys::CString();
}

void CalculatorController::TapeRowTexts(std::int32_t row, sys::CString* op, sys::CString* value) const {
  *op = sys::CString();
  *value = sys::CString();
  const std::int32_t own = OwnWindow();
  const std::int32_t control = own != -1 ? FindControlIndex(kTapeControl, own) : -1;
  const std::int32_t visible = control >= 0 ? AppWindows[own].controls[control].rows : 0;
  const std::int32_t first = control >= 0 ? AppWindows[own].controls[control].firstRow : 0;
  const auto count = static_cast<std::int32_t>(engine_.tape.size());
  // Turns the newest-first tape upside down and fills a short one from the bottom. With 5 visible
  // rows, 2 lines and firstRow 0, row 4 gives index 0, row 3 index 1, and row 2 index 2, which is
  // past the end and stays blank. With 8 lines and firstRow 3, row 4 again gives index 0.
  const std::int32_t index = std::max(visible, count) - row - first - 1;
  if (index < 0 || index >= count) return;
  const CalculatorTapeEntry& line = engine_.tape[static_cast<std::size_t>(index)];
  const char text[2] = {line.op == ' ' || line.op == 0 ? ' ' : static_cast<char>(line.op), '\0'};
  *op = text;
  *value = FormatTapeValue(line.value);
}

void CalculatorController::Redraw(std::int32_t field) const {
  const std::int32_t own = OwnWindow();
  if (own == -1) return;
  if (field == kTapeControl) {
    InvalidateWindowClient(own);
    return;
  }
  InvalidateFieldInWindow(field, own);
}

std::int32_t CalculatorController::OnPaintExtra(std::int32_t /*flag*/) {
  const std::int32_t own = OwnWindow();
  if (own == -1) return 0;
  for (std::int32_t field : {kAccumulatorField, kOperatorField, kEntryField}) {
    if (FindFieldIndexById(field, own) < 0) continue;
    gdi::RECT rect = GetFieldRectById(field, own);
    EraseRect(&rect);
    rect.left += 2;
    rect.right -= 2;
    DrawTextJustified(DisplayText(field), field == kOperatorField ? kJustifyCentre : kJustifyRight, &rect);
  }
  if (FindFieldIndexById(kDisplayFrameField, own) >= 0) {
    const gdi::RECT frame = GetFieldRectById(kDisplayFrameField, own);
    FrameRect(&frame);
  }
  const AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& cell = slot.fields[i];
    if (cell.id <= kListCellIdBase) continue;
    // Cells count along the rows from kListCellIdBase + 1, so n = 5 is row 2, second column: the
    // value. The first column holds the operator.
    const std::int32_t n = cell.id - kListCellIdBase - 1;
    sys::CString op, value;
    TapeRowTexts(n / kTapeCellsPerRow, &op, &value);
    gdi::RECT rect = cell.rect;
    EraseRect(&rect);
    rect.left += 2;
    rect.right -= 2;
    DrawTextJustified(n % kTapeCellsPerRow == 0 ? op : value, n % kTapeCellsPerRow == 0 ? kJustifyCentre : kJustifyRight,
                      &rect);
  }
  return 1;
}

void RegisterCalculatorClass() {
  // The factory ignores its argument and builds a new controller, so each one has its own engine
  // and tape.
  RegisterControllerClass(kCalculatorKind, [](std::int32_t) -> WindowController* { return new CalculatorController(); });
}
