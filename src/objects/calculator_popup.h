// The calculator pop-up (window kind 188): opened by an operator typed into
// a number or money field, it takes the field's value as its first operand,
// applies the operator, goes on with its own keys and buttons, keeps a paper
// tape of the entries (newest first), and on Enter or "=" writes the result
// back into the field; Escape closes it without writing.
//
// Layout: field 1 the accumulator, 3 the pending operator, 4 the entry being
// typed, 5 a framed display area, list control 9 the tape (operator and
// value per row), push buttons 0 to 18 the keys.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"
#include "windows/field_popup.h"

struct CalculatorTapeEntry {
  std::int32_t op = 0;  // 0 none yet, ' ' none, '+', '-', '*', '/', '='
  double value = 0;
};

struct CalculatorEntry : CalculatorTapeEntry {
  sys::CString text;
};

// The arithmetic of the calculator, apart from its window.
class CalculatorEngine {
 public:
  // Applies the pending entry and makes the key the next pending operator.
  bool EnterOperator(std::int32_t key);
  // Edits the entry being typed; false when the key changes nothing.
  bool TypeKey(std::int32_t key);
  void SetEntryText(const sys::CString& text);
  void Clear();

  double accumulator = 0;
  std::vector<CalculatorTapeEntry> tape;  // index 0 is the newest line
  CalculatorEntry current;

 private:
  bool Apply();
  void AppendToTape(const CalculatorTapeEntry& entry);
};

class CalculatorController : public FieldPopupController {
 public:
  CalculatorController();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnKey(const KeyEvent& key) override;
  std::int32_t OnPaintExtra(std::int32_t flag) override;

  // The text field 1, 3 or 4 shows.
  sys::CString DisplayText(std::int32_t field) const;
  // The texts of tape row r as the grid shows it (newest in the bottom row).
  void TapeRowTexts(std::int32_t row, sys::CString* op, sys::CString* value) const;
  const CalculatorEngine& engine() const { return engine_; }

 private:
  sys::CString FormatValue(double value) const;
  sys::CString FormatTapeValue(double value) const;
  std::int32_t OperatorPath(std::int32_t key);
  void Redraw(std::int32_t field) const;
  CalculatorEngine engine_;
};

void RegisterCalculatorClass();
