// The rows of the recurring windows: a template's texts and the shared
// drawing of rows of text cells (see recurring_windows.h).
#include <cstring>
#include <vector>

#include "core/drawing_port.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "gfx/gdi.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Turns recurring templates into display rows and draws them in a grid window.
// BuildRecurringTemplateList fills the record list with ids, negative for sale and purchase
// templates, and DrawRows asks CellTexts for the texts of each visible id. RecurringRowTexts
// supplies a template's texts and sends negative ids to the sale side with the sign flipped.
// Fields are copied out of a record before it is released, and formatting works on the copies.
constexpr std::int16_t kNameIndex = 3;
constexpr std::int32_t kSpendMoney = 22;
constexpr std::int32_t kReceiveMoney = 23;
constexpr std::int32_t kTransferMoney = 206;

// Item of string list 2600 naming the kind of transaction a template makes.
std::int16_t KindItem(std::int32_t sourceKind) {
  switch (sourceKind) {
    case 19: return 1;
    case kSpendMoney: return 2;
    case kReceiveMoney: return 3;
    case kTransferMoney: return 4;
    case kCardSourceKind: return 5;
    case 26: return 7;
    case 27: return 8;
    default: return 6;
  }
}

// Day 0 stands for no date and gives an empty cell instead of a formatted one.
std::string DateText(DayNumber day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

// Takes the negative list id and flips it for the sale template calls. If the schedule cannot be
// read, the row comes back empty with found false.
RecurringRow SaleTemplateRowTexts(std::int32_t signedId) {
  RecurringRow row;
  RecurringSchedule s;
  if (!ReadSaleTemplateSchedule(-signedId, &s)) return row;
  row.found = true;
  row.name = s.name;
  row.kind = GetIndString(kRecurringListTexts, KindItem(s.sourceKind)).c_str();
  // List items count from 1 while frequencies count from 0, so frequency 0 takes item 1 and
  // frequency 3 takes item 4.
  row.frequency = GetIndString(kFrequencyTexts, static_cast<std::int16_t>(s.frequency + 1)).c_str();
  row.lastUse = DateText(s.lastUse);
  row.nextDate = s.frequency != 0 ? DateText(s.nextDate) : std::string();
  row.amount = FormatValueByFormat(SaleTemplateAmount(-signedId), s.currency, 0).c_str();
  return row;
}

}  // namespace

// Gives the stored amount a sign from the kind of transaction and the credit flag. A spend money
// template of 50.00 without the credit flag shows as -50.00, and with it as 50.00; receive money
// works the other way round. Other kinds keep the stored sign, and a record that cannot be read
// gives 0.
double RecurringTemplateAmount(std::int32_t id) {
  if (IsSaleTemplateEntry(id)) return SaleTemplateAmount(-id);
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return 0;
  const double amount = GetField<double>(r, rtpl::kAmount);
  const bool credit = (GetField<std::uint32_t>(r, rtpl::kFlags) & rtpl::kCredit) != 0;
  const std::int32_t kind = GetField<std::int16_t>(r, rtpl::kSourceKind);
  ReleaseRecord(kRecurringTemplateType, id);
  if ((kind == kSpendMoney || kind == kTransferMoney) && !credit) return -amount;
  if (kind == kReceiveMoney && credit) return -amount;
  return amount;
}

// Same texts as for a sale template, but read from the recurring template record. The numbers are
// copied and the record released before the amount is fetched, because RecurringTemplateAmount
// opens the same record itself.
RecurringRow RecurringRowTexts(std::int32_t id) {
  RecurringRow row;
  if (IsSaleTemplateEntry(id)) return SaleTemplateRowTexts(id);
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return row;
  row.found = true;
  const std::int32_t kind = GetField<std::int16_t>(r, rtpl::kSourceKind);
  const std::int32_t frequency = StoredToWindowFrequency(GetField<std::int16_t>(r, rtpl::kFrequency), kind);
  const DayNumber lastUse = GetField<DayNumber>(r, rtpl::kLastUse);
  const DayNumber next = GetField<DayNumber>(r, rtpl::kNextDate);
  const std::int32_t currency = GetField<std::int32_t>(r, rtpl::kCurrency);
  ReleaseRecord(kRecurringTemplateType, id);
  row.name = RecordText(kRecurringTemplateType, id, rtpl::kName, rtpl::kNameLength);
  row.kind = GetIndString(kRecurringListTexts, KindItem(kind)).c_str();
  row.frequency = GetIndString(kFrequencyTexts, frequency + 1).c_str();
  row.lastUse = DateText(lastUse);
  // Without a frequency there is no next occurrence, so a date still stored in the record is not
  // shown.
  row.nextDate = frequency != 0 ? DateText(next) : std::string();
  row.amount = FormatValueByFormat(RecurringTemplateAmount(id), currency, 0).c_str();
  return row;
}

void BuildRecurringTemplateList(std::int16_t n) {
  std::vector<std::int32_t> seen;
  for (std::int32_t id = FirstRecordId(kRecurringTemplateType, kNameIndex); id != 0;
       id = NextRecordId(kRecurringTemplateType, kNameIndex)) {
    // Stops when the walk returns to the first id. The test precedes the reading of the record, so
    // the first template is not listed twice.
    if (!seen.empty() && id == seen.front()) break;
    seen.push_back(id);
    const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    if (r == nullptr) continue;
    const bool first = GetField<std::int32_t>(r, rtpl::kLineNumber) == 0;
    ReleaseRecord(kRecurringTemplateType, id);
    // A template can span several records; the one with line number 0 stands for the whole, so the
    // others are passed over.
    if (first) AppendToRecordList(n, id);
  }
  // Source kind 0 sets no filter, so both sales and purchases follow the other templates.
  AppendSaleTemplates(n, 0);
}

RecurringRowsWindow::RecurringRowsWindow(std::int32_t kind, std::int16_t list, std::int32_t columns)
    : ListWindowController(kind, list, -1), columns_(columns) {}

std::int32_t RecurringRowsWindow::OnOpen() {
  // The list builders are registered before OpenBuiltList, so that they are in place when the list
  // is opened.
  SetRecordListCase(kRecurringListRecords, BuildRecurringTemplateList);
  InstallRecurringLists();
  return OpenBuiltList();
}

// A query gets the answer 1 without drawing; a real paint draws the visible rows first.
std::int32_t RecurringRowsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

// Draws rows first to last, cut to the visible range. The device context, the font selected into
// it and the brush are put back or freed before the base class draws its part, which happens even
// when no context was available.
void RecurringRowsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HFONT plain = DataFont.font;
    gdi::HGDIOBJ old = gdi::SelectObject(dc, plain != nullptr ? static_cast<gdi::HGDIOBJ>(plain)
                                                              : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      const std::int32_t id = RecordIdAtVisibleRow(v);
      const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
      const std::vector<std::string> texts = id != 0 ? CellTexts(id) : std::vector<std::string>{};
      // columns_ is one more than the number of text cells, so a window made with 7 columns has
      // cells 0 to 5 filled here.
      for (std::int32_t k = 0; k < columns_ - 1; ++k) {
        win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
        // The cell is cleared before the test for a text, so rows without a record and missing
        // texts wipe out what was drawn there earlier. Text is drawn with a transparent background
        // and relies on this fill.
        gdi::FillRect(dc, &cell, white);
        if (k >= static_cast<std::int32_t>(texts.size())) continue;
        // Leaves four units free on both sides: a cell from 100 to 200 gives text the space from
        // 104 to 196.
        win::RECT box{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
        const std::uint32_t align = RightAligned(k) ? gdi::DT_RIGHT : gdi::DT_LEFT;
        gdi::DrawText(dc, texts[static_cast<std::size_t>(k)].c_str(), -1, &box,
                      gdi::DT_SINGLELINE | gdi::DT_VCENTER | align);
      }
    }
    gdi::DeleteObject(white);
    // The earlier font goes back before the context is released, so the context does not keep
    // DataFont selected.
    gdi::SelectObject(dc, old);
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
}
