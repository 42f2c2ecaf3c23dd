// The sales and purchases set-up pages; see sales_purchases_setup_page.h.
#include "setup/sales_purchases_setup_page.h"

#include <map>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_codes.h"
#include "cards/card_deletion.h"
#include "cards/payment_details.h"
#include "cards/card_window.h"
#include "cards/default_terms.h"
#include "objects/change_rules.h"
#include "objects/currency_fields.h"
#include "objects/currency_records.h"
#include "objects/field_arrows.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/field_link_index.h"
#include "windows/field_state.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/pictures.h"
#include <cstdio>
#include <cstring>
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/tax_codes_list_window.h"
#include "objects/window_kinds.h"
#include "setup/layout_pages.h"
#include "setup/positions_view.h"
#include "setup/typed_accounts.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Items of the side's texts.
constexpr std::int16_t kHeadings = 1, kLabels = 10, kStepTexts = 20;  // + step
constexpr std::int16_t kPriceLevelLabel = 30, kAccountLabel = 31, kLimitLabel = 32, kTaxCodeLabel = 33;
constexpr std::int16_t kPaymentMethodItem = 39;
constexpr std::int16_t kNoTaxCodeItem = 34, kCardTotalLabel = 36, kAccountBalanceLabel = 37, kDifferenceLabel = 38;
constexpr std::int16_t kCurrencyLabel = 40, kTermsTypeLabel = 41, kDaysLabels = 42, kDayOfMonthLabels = 44;
constexpr std::int16_t kDiscountLabel = 46, kLateChargeLabel = 47;
constexpr std::int16_t kTermsTypes = 1714, kTermsTypeCount = 6, kDaysOfMonth = 543, kDayCount = 31;
constexpr std::int16_t kDocumentsText = 56, kSomeRefusedItem = 70, kRefusedItem = 78;
constexpr std::int16_t kLayoutTexts[] = {1821, 1831};
constexpr std::int16_t kPriceTexts = 1595, kBasePriceItem = 4;
constexpr std::int16_t kPrefByName = 903;
constexpr std::int16_t kCardsOfSide = 17, kDocumentsOfSide = 107;  // + side
constexpr std::int16_t kImportMenu = 224;
constexpr std::int32_t kCardWindowKind = 40, kSalesWindowKind = 26;
constexpr std::int32_t kNewVendor = -2;  // the card window's value for a new vendor card
// Fields drawn by the window.
constexpr std::int32_t kHeading = 200, kStepText = 201, kLayoutDescription = 22;
constexpr std::int32_t kAccountName = 82, kTaxDescription = 36, kNoTaxCode = 40, kLinkName = 86, kLink4Name = 90;
constexpr std::int32_t kPaymentMethodLabel = 314;
constexpr std::int32_t kPriceLabelField = 310, kAccountLabelField = 311, kLimitLabelField = 312;
constexpr std::int32_t kTaxLabelField = 313, kLinkLabelField = 315, kLink4LabelField = 316;
constexpr std::int32_t kTotalLabelField = 317, kBalanceLabelField = 318, kDifferenceLabelField = 319;
constexpr std::int32_t kCurrencyLabelField = 320, kTermsTypeLabelField = 321, kDiscountDaysLabelField = 322;
constexpr std::int32_t kBalanceDaysLabelField = 323, kDiscountLabelField = 324, kLateChargeLabelField = 325;
// The company record's notice of price level n's name is this + n.
constexpr std::int32_t kPriceLevelNameNotice = 839;
// Lookup types: accounts (with several currencies, their own list), tax
// codes, payment methods, currencies.
constexpr std::int32_t kAccountLookup = 6, kCurrencyAccountLookup = 46, kTaxCodeLookup = 19;
constexpr std::int32_t kPaymentMethodLookup = 88, kCurrencyLookup = 45;
constexpr std::int32_t kFirstCardCell = 4001, kFirstDocumentCell = 8002;
constexpr std::size_t kAccountLength = 30, kLimitLength = 14, kTaxCodeLength = 3, kPaymentMethodLength = 20;
constexpr std::size_t kDaysLength = 3, kPercentLength = 6, kCurrencyLength = 3;
// The picture behind the steps, in the panel left of the step's own fields.
constexpr std::int32_t kBackgroundPicture = 398, kPanelGap = 8;

std::int32_t KindOfSide(int side) { return side == 1 ? kPurchasesSetupKind : kSalesSetupKind; }
std::int32_t OwnWindow(int side) { return FindWindowSlot(KindOfSide(side)); }

// Step states of each side's page, and its step (-1 while closed).
struct SideState {
  int step = -1;
  int states[kSetupPageSteps] = {};
};
SideState sideStates[2];

bool ByName() { return GetPreferenceFlag(kPrefByName) != 0; }

std::vector<std::string> PriceLevelItems() {
  std::vector<std::string> items{GetIndString(kPriceTexts, kBasePriceItem).c_str()};
  for (std::int16_t level = 1; level <= kPriceLevelCount; ++level) {
    const std::string name = PriceLevelName(level).c_str();
    items.push_back(name.empty() ? "Level " + std::to_string(level) : name);
  }
  return items;
}

std::string AmountText(double amount) { return FormatAmount(amount, 0).c_str(); }

bool MultipleCurrencies() { return GetPreferenceFlag(kPrefMultiCurrency) != 0; }


std::string PercentText(double percent) { return std::string(FormatNumberString(2, percent).c_str()) + "%"; }

// The field a list arrow drops the list of.
bool IsListArrow(std::int32_t id) {
  return id == kSetupAccountArrow || id == kSetupTaxCodeArrow || id == kSetupPaymentMethodArrow ||
         id == kSetupLinkArrow || id == kSetupLink4Arrow || id == kSetupCurrencyArrow;
}

class SetupPage;
SetupPage* Controller(int side);

// The cards or documents of the side; the record lists hold their ids.
class SetupListView : public ZoomRowsView {
 public:
  SetupListView(int side, int step, std::int32_t control, std::int32_t firstCell, std::int16_t list)
      : ZoomRowsView(control, firstCell, list), side_(side), step_(step) {}
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override {
    // The two lists share their place: only the shown step's draws.
    if (sideStates[side_].step != step_) return;
    // The positions handed to the painter are the rows' record ids less 1.
    Paint([this](gdi::HDC dc, std::int32_t v, std::size_t row) {
      const std::int32_t id = static_cast<std::int32_t>(row) + 1;
      const std::vector<std::string> cells = Cells(id);
      const win::RECT arrow = GetFieldRectById(CellOf(v, 0), CurrentWindow);
      gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, Locked(id) ? 0x808080 : 0x000000);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
      DrawZoomArrow(dc, (arrow.left + arrow.right) / 2 - 2, (arrow.top + arrow.bottom) / 2);
      gdi::SelectObject(dc, old);
      gdi::DeleteObject(pen);
      gdi::SetTextColor(dc, 0x000000);
      for (std::size_t k = 0; k < cells.size(); ++k) {
        const win::RECT cell = GetFieldRectById(CellOf(v, static_cast<std::int32_t>(k) + 1), CurrentWindow);
        DrawCellText(dc, cell, cells[k].c_str(), 0, k == 2 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
      }
    });
    ListView::DrawRows(first, last);
    // The cells were painted afresh: the one with the keyboard takes its
    // focus frame again.
    const AppWindowSlot* slot = CurrentSlot();
    if (slot != nullptr && OwnsCell(slot->focusFieldId)) {
      const gdi::RECT cell = GetFieldRectById(slot->focusFieldId, CurrentWindow);
      DrawFieldFocus(&cell, 0);
    }
  }

 protected:
  // The texts of the row's cells after its arrow.
  virtual std::vector<std::string> Cells(std::int32_t id) const = 0;
  // A row whose record can no longer change draws its arrow grey.
  virtual bool Locked(std::int32_t /*id*/) const { return false; }
  int side_;
  int step_;
};

class CardsView : public SetupListView {
 public:
  explicit CardsView(int side) : SetupListView(side, kSetupCardsStep, kSetupCardList, kFirstCardCell, static_cast<std::int16_t>(kCardsOfSide + side)) {}

 protected:
  std::vector<std::string> Cells(std::int32_t card) const override { return {Card_GetName(card).c_str()}; }
};

class DocumentsView : public SetupListView {
 public:
  explicit DocumentsView(int side)
      : SetupListView(side, kSetupDocumentsStep, kSetupDocumentList, kFirstDocumentCell, static_cast<std::int16_t>(kDocumentsOfSide + side)) {}

 protected:
  std::vector<std::string> Cells(std::int32_t document) const override {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
    if (r == nullptr) return {};
    const std::int32_t card = GetField<std::int32_t>(r, sale::kCard);
    const std::string number(reinterpret_cast<const char*>(r + sale::kNumber), strnlen(reinterpret_cast<const char*>(r + sale::kNumber), sale::kNumberLength));
    double amount = GetField<double>(r, sale::kBalanceDue);
    ReleaseRecord(kRecordTypeDocument, document);
    if (side_ == 1 && amount != 0) amount = -amount;
    return {Card_GetName(card).c_str(), number, AmountText(amount)};
  }
  bool Locked(std::int32_t document) const override { return IsTransactionChangeable(kRecordTypeDocument, document) == 0; }
};

class SetupPage : public LayoutAssistant {
 public:
  explicit SetupPage(int side);
  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t OnKey(KeyEvent key) override;
  void HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* text, gdi::COLORREF* colour,
                     gdi::COLORREF* hoverColour) override;
  // Coming to the front after another window recorded or changed a card
  // or document, the page shows the lists afresh.
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { OnRefresh(); }
  sys::CString FieldText(std::int32_t fieldId) override;

  int Side() const { return side_; }
  void TypeText(std::int32_t field, const char* text);
  std::string Typed(std::int32_t field) const;
  std::int32_t Selection();
  void OpenSelected();

 protected:
  std::size_t TypedLength(std::int32_t field) const override;
  std::string TypedText(std::int32_t field) const override { return Typed(field); }
  void SetTypedText(std::int32_t field, const char* text) override { TypeText(field, text); }

 private:
  std::int16_t Texts() const { return SetupTexts(side_); }
  std::string Text(std::int16_t item) const { return GetIndString(Texts(), item).c_str(); }
  SideState& State() const { return sideStates[side_]; }
  std::vector<PageItem> PageItems() const;
  void LoadTypedTexts();
  void GoToStep(int step);
  void MarkCurrent(int step);
  void Move(bool forward);
  void ClickStep(int step);
  bool StoreTyped(std::int32_t field);
  void ShowLayoutRadios();
  void ChooseLayout(int radio);
  void ChoosePriceLevel();
  void ChooseTerms(std::int32_t popup);
  void ShowStep();
  void ReloadShownList();
  bool StoreRecordField(std::int32_t field, std::int32_t record);
  bool StoreTerms(std::int32_t field, const std::string& typed);
  bool StoreCurrency(const std::string& typed);
  void FollowPriceLevelName();
  void RunListButton(int id);
  void FocusClickedRow(std::int32_t cell);
  void PaintSteps();
  void PaintListFrame(std::int32_t own);
  void PaintTaxCodeZoom();
  ListView* ShownList();

  int side_;
  // Whether the terms shown count in days of the month.
  bool dayOfMonth_ = false;
  TypedTexts typed_;
  LayoutPages pages_;
};

SetupPage* Controller(int side) { return static_cast<SetupPage*>(GetKindController(KindOfSide(side))); }

std::int32_t SetupListView::OpenSelected() {
  if (SetupPage* page = Controller(side_)) page->OpenSelected();
  return 1;
}

SetupPage::SetupPage(int side) : LayoutAssistant(KindOfSide(side)), side_(side) {
  AddListView(new CardsView(side));
  AddListView(new DocumentsView(side));
}

std::vector<PageItem> SetupPage::PageItems() const {
  using K = PageItemKind;
  const int sales = side_ == 0 ? 0 : kNeverShown;
  auto salesOn = [sales](int step) { return sales == 0 ? step : kNeverShown; };
  const bool dayOfMonth = IsDayOfMonthTerms(static_cast<std::int16_t>(side_));
  const int currencies = MultipleCurrencies() ? kSetupDocumentsStep : kNeverShown;
  std::vector<PageItem> items{
      {kHeading, kOnEveryPage, K::kField},
      {kStepText, kOnEveryPage, K::kField},
      {kLayoutDescription, kSetupLayoutStep, K::kField},
      {kSetupPriceLevelPopup, salesOn(kSetupDefaultsStep), K::kPopup},
      {kPriceLabelField, salesOn(kSetupDefaultsStep), K::kField},
      {kSetupPriceLevelName, salesOn(kSetupDefaultsStep), K::kField},
      {kSetupAccountArrow, kSetupDefaultsStep, K::kField},
      {kSetupTaxCodeArrow, kSetupTaxStep, K::kField},
      {kSetupPaymentMethodArrow, salesOn(kSetupTermsStep), K::kField},
      {kSetupLinkArrow, kSetupLinksStep, K::kField},
      {kSetupLink4Arrow, salesOn(kSetupLinksStep), K::kField},
      {kTermsTypeLabelField, kSetupTermsStep, K::kField},
      {kSetupTermsTypePopup, kSetupTermsStep, K::kPopup},
      {kDiscountDaysLabelField, kSetupTermsStep, K::kField},
      {kBalanceDaysLabelField, kSetupTermsStep, K::kField},
      {kSetupDiscountDayPopup, dayOfMonth ? kSetupTermsStep : kNeverShown, K::kPopup},
      {kSetupBalanceDayPopup, dayOfMonth ? kSetupTermsStep : kNeverShown, K::kPopup},
      {kSetupDiscountDaysField, dayOfMonth ? kNeverShown : kSetupTermsStep, K::kField},
      {kSetupBalanceDaysField, dayOfMonth ? kNeverShown : kSetupTermsStep, K::kField},
      {kDiscountLabelField, kSetupTermsStep, K::kField},
      {kSetupDiscountField, kSetupTermsStep, K::kField},
      {kLateChargeLabelField, salesOn(kSetupTermsStep), K::kField},
      {kSetupLateChargeField, salesOn(kSetupTermsStep), K::kField},
      {kCurrencyLabelField, currencies, K::kField},
      {kSetupCurrencyField, currencies, K::kField},
      {kSetupCurrencyArrow, currencies, K::kField},
      {kAccountLabelField, kSetupDefaultsStep, K::kField},
      {kSetupAccountField, kSetupDefaultsStep, K::kField},
      {kAccountName, kSetupDefaultsStep, K::kField},
      {kLimitLabelField, kSetupDefaultsStep, K::kField},
      {kSetupCreditLimitField, kSetupDefaultsStep, K::kField},
      {kTaxLabelField, kSetupTaxStep, K::kField},
      {kSetupTaxCodeField, kSetupTaxStep, K::kField},
      {kTaxDescription, kSetupTaxStep, K::kField},
      {kNoTaxCode, GetSalesPurchasesDefaultId(side_) == 0 ? kSetupTaxStep : kNeverShown, K::kField},
      {kSetupTaxCodeZoom, GetSalesPurchasesDefaultId(side_) != 0 ? kSetupTaxStep : kNeverShown, K::kField},
      {kPaymentMethodLabel, salesOn(kSetupTermsStep), K::kField},
      {kSetupPaymentMethodField, salesOn(kSetupTermsStep), K::kField},
      {kLinkLabelField, kSetupLinksStep, K::kField},
      {kSetupLinkField, kSetupLinksStep, K::kField},
      {kLinkName, kSetupLinksStep, K::kField},
      {kLink4LabelField, salesOn(kSetupLinksStep), K::kField},
      {kSetupLink4Field, salesOn(kSetupLinksStep), K::kField},
      {kLink4Name, salesOn(kSetupLinksStep), K::kField},
      {kSetupCardList, kSetupCardsStep, K::kList},
      {kSetupDocumentList, kSetupDocumentsStep, K::kList},
      {kTotalLabelField, kSetupDocumentsStep, K::kField},
      {kBalanceLabelField, kSetupDocumentsStep, K::kField},
      {kDifferenceLabelField, kSetupDocumentsStep, K::kField},
      {kSetupCardTotal, kSetupDocumentsStep, K::kField},
      {kSetupAccountBalance, kSetupDocumentsStep, K::kField},
      {kSetupDifference, kSetupDocumentsStep, K::kField},
  };
  for (int id = kSetupNew; id <= kSetupImport; ++id) items.push_back({id, kSetupCardsStep, K::kControl});
  for (int id = kSetupCheck; id <= kSetupDeleteDocument; ++id) items.push_back({id, kSetupDocumentsStep, K::kControl});
  for (int k = 0; k <= 5; ++k) {
    const bool shown = k != 4 || side_ == 0;  // no time-billing layout on purchases
    items.push_back({kSetupFirstLayoutRadio + k, shown ? kSetupLayoutStep : kNeverShown, K::kControl});
  }
  return items;
}

std::size_t SetupPage::TypedLength(std::int32_t field) const {
  switch (field) {
    case kSetupAccountField:
    case kSetupLinkField:
    case kSetupLink4Field: return kAccountLength;
    case kSetupCreditLimitField: return kLimitLength;
    case kSetupTaxCodeField: return kTaxCodeLength;
    case kSetupPaymentMethodField: return side_ == 0 ? kPaymentMethodLength : 0;
    case kSetupDiscountDaysField:
    case kSetupBalanceDaysField: return kDaysLength;
    case kSetupDiscountField: return kPercentLength;
    case kSetupLateChargeField: return side_ == 0 ? kPercentLength : 0;
    case kSetupCurrencyField: return kCurrencyLength;
    default: return 0;
  }
}

std::string SetupPage::Typed(std::int32_t field) const { return typed_.Get(field); }

void SetupPage::TypeText(std::int32_t field, const char* text) {
  typed_.Type(ControllerWindowIndex(), field, text, TypedLength(field));
}

// The edit fields show what is stored.
void SetupPage::LoadTypedTexts() {
  const std::vector<std::int32_t> roles = SetupLinkedRoles(side_);
  typed_[kSetupAccountField] = AccountFieldText(GetDefaultCardAccount(side_), ByName());
  typed_[kSetupCreditLimitField] = FormatNumberString(2, GetDefaultCreditLimit(side_)).c_str();
  typed_[kSetupTaxCodeField] = GetTaxCodeName(GetSalesPurchasesDefaultId(side_));
  const std::int32_t method = GetSalesPurchasesLinkId(0);
  typed_[kSetupPaymentMethodField] = method != 0 ? ListEntry_GetName(method).c_str() : "";
  typed_[kSetupLinkField] = AccountFieldText(GetLinkedAccount(roles[0], 0), ByName());
  if (roles.size() > 1) typed_[kSetupLink4Field] = AccountFieldText(GetLinkedAccount(roles[1], 0), ByName());
  PaymentTerms terms{};
  SetupDefaultTerms(side_, &terms);
  typed_[kSetupDiscountDaysField] = std::to_string(terms.discountDays);
  typed_[kSetupBalanceDaysField] = std::to_string(terms.balanceDueDays);
  typed_[kSetupDiscountField] = PercentText(terms.discount);
  typed_[kSetupLateChargeField] = PercentText(terms.lateCharge);
  typed_[kSetupCurrencyField] = GetCurrencyText(SetupDocumentsCurrency(side_), true).c_str();
}

std::int32_t SetupPage::OnOpen() {
  const std::int16_t documents = static_cast<std::int16_t>(kDocumentsOfSide + side_);
  SetRecordListCase(documents, [](std::int16_t n) {
    for (std::int32_t id : SetupDocuments(n - kDocumentsOfSide)) AppendToRecordList(n, id);
  });
  // No window kind is listed as showing the cards or documents: a change
  // notice would free a list under the page, so it is rebuilt instead.
  SetRecordListKeep(documents, true);
  SetRecordListKeep(static_cast<std::int16_t>(kCardsOfSide + side_), true);
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  SetListActive(kSetupCardList, true);
  SetListActive(kSetupDocumentList, true);
  SetHoverMode(kHoverTracks | kHoverDraws);
  for (int step = 0; step < kSetupPageSteps; ++step) AddHotField(kSetupFirstStepArea + 2 * step);
  for (int& state : State().states) state = 0;
  State().step = -1;
  SetSetupDocumentsCurrency(side_, 0);
  LoadTypedTexts();
  if (SomeSetupStepRefused(side_)) AlertFromStringList(Texts(), kSomeRefusedItem);
  ProgramFailureFlag = 0;
  MarkCurrent(0);
  GoToStep(0);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// Closing keeps nothing but needs the side's linked accounts.
std::int32_t SetupPage::OnClose() {
  CurrentWindow = ControllerWindowIndex();
  if (CommitCurrentField(1) == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!RequireSetupLinkedAccounts(side_)) {
    ProgramFailureFlag = 0;
    if (State().step != kSetupLinksStep) {
      MarkCurrent(kSetupLinksStep);
      GoToStep(kSetupLinksStep);
    }
    ProgramFailureFlag = 1;
    return 0;
  }
  State().step = -1;
  SetSetupDocumentsCurrency(side_, 0);
  SetRecordListKeep(static_cast<std::int16_t>(kDocumentsOfSide + side_), false);
  SetRecordListKeep(static_cast<std::int16_t>(kCardsOfSide + side_), false);
  FreeRecordList(static_cast<std::int16_t>(kDocumentsOfSide + side_));
  return 1;
}

void SetupPage::MarkCurrent(int step) {
  for (int& state : State().states) {
    if (state == 1) state = 2;
  }
  State().states[step] = 1;
}

ListView* SetupPage::ShownList() {
  if (State().step == kSetupCardsStep) return ListViewAt(0);
  if (State().step == kSetupDocumentsStep) return ListViewAt(1);
  return nullptr;
}

void SetupPage::ShowLayoutRadios() {
  const std::int16_t layout = GetSalesPurchasesOption(side_);
  for (int k = 0; k <= 5; ++k) CheckLayoutBox(ControllerWindowIndex(), kSetupFirstLayoutRadio + k, layout + 81 == kSetupFirstLayoutRadio + k);
}

void SetupPage::GoToStep(int step) {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  // A field in edit (the one the window opened with) ends before its step
  // goes.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  State().step = step;
  LoadTypedTexts();
  ShowStep();
  if (win::HWND next = FindChildWindowById(kSetupNext, own)) win::EnableWindow(next, step < kSetupLastStep ? 1 : 0);
  if (win::HWND back = FindChildWindowById(kSetupBack, own)) win::EnableWindow(back, step > 0 ? 1 : 0);
  ReloadShownList();
  const std::int32_t focus = step == kSetupDefaultsStep ? kSetupAccountField
                             : step == kSetupTaxStep    ? kSetupTaxCodeField
                             : step == kSetupTermsStep && side_ == 0 ? kSetupPaymentMethodField
                             : step == kSetupLinksStep  ? kSetupLinkField
                             : step == kSetupDocumentsStep && MultipleCurrencies() ? kSetupCurrencyField
                                                        : 0;
  if (focus != 0) {
    BeginEditField(focus);
    return;
  }
  if (step == kSetupTermsStep) {
    // On purchases the terms type comes first.
    FocusFieldInWindow(kSetupTermsTypePopup, 1, own);
    return;
  }
  const int button = step < kSetupLastStep ? kSetupNext : kSetupClose;
  if (win::HWND control = FindChildWindowById(button, own)) FocusChildWindow(control, 1, own);
}

// Shows the current step's items and hides the others'.
void SetupPage::ShowStep() {
  const std::int32_t own = ControllerWindowIndex();
  dayOfMonth_ = IsDayOfMonthTerms(static_cast<std::int16_t>(side_));
  pages_.Show(own, PageItems(), State().step);
  if (State().step == kSetupLayoutStep) ShowLayoutRadios();
  FollowPriceLevelName();
}

// The price level's name follows the company's: its field is told when
// the name of the level chosen changes.
void SetupPage::FollowPriceLevelName() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(kSetupPriceLevelName, own);
  if (index < 0) return;
  const std::int16_t level = side_ == 0 ? GetDefaultPriceLevel() : 0;
  const std::int32_t key = level > 0 ? kPriceLevelNameNotice + level : 0;
  const std::int32_t old = AppWindows[own].fields[index].linkKey;
  if (old == key) return;
  const std::int32_t current = CurrentWindow;
  CurrentWindow = own;
  SetFieldLinkKey(index, old, key);
  AppWindows[own].fields[index].value = GetCompanyInfoRecord();
  CurrentWindow = current;
}

// The shown step's cards or documents read afresh, the first selected when
// none is, and the buttons that need a selection enabled with it.
void SetupPage::ReloadShownList() {
  if (ShownList() != nullptr) {
    CurrentWindow = ControllerWindowIndex();
    const auto list = static_cast<std::int16_t>((State().step == kSetupCardsStep ? kCardsOfSide : kDocumentsOfSide) + side_);
    FreeRecordList(list);
    BuildLists(1);
    RefreshList(1);
    RefreshListScrollBars();
    if (ShownList()->SelectedRecord() == 0 && RecordListCount(list) > 0) ShownList()->SelectRow(0, false);
  }
  RunListButton(0);
}

void SetupPage::Move(bool forward) {
  if (CommitCurrentField(1) == 0) return;
  if (State().step == kSetupLinksStep && !RequireSetupLinkedAccounts(side_)) {
    ProgramFailureFlag = 0;
    return;
  }
  const int step = NextSetupStep(State().step, forward, side_);
  MarkCurrent(step);
  GoToStep(step);
}

// A click on a step's label or bullet: no linked-account check here.
void SetupPage::ClickStep(int step) {
  if (step == State().step || CommitCurrentField(1) == 0) return;
  if (!CanEnterSetupStep(step, side_)) {
    AlertFromStringList(Texts(), kRefusedItem);
    return;
  }
  MarkCurrent(step);
  GoToStep(step);
}

// Stores what was typed into an edit field; a refused text stays in edit,
// the tax code and the linked accounts showing what is stored again.
bool SetupPage::StoreTyped(std::int32_t field) {
  const std::string typed = Typed(field);
  const std::vector<std::int32_t> roles = SetupLinkedRoles(side_);
  switch (field) {
    case kSetupAccountField: {
      const std::int32_t handed = TakeHandedLookupRecord();
      const std::int32_t account = handed != 0 && AccountFieldText(handed, ByName()) == typed ? handed : TypedAccount(typed, ByName());
      if (account < 0) {
        // Text that names no account opens the accounts list on it.
        ShowLookupListInstead();
        return false;
      }
      return StoreDefaultCardAccount(account, side_);
    }
    case kSetupDiscountDaysField:
    case kSetupBalanceDaysField:
    case kSetupDiscountField:
    case kSetupLateChargeField: return StoreTerms(field, typed);
    case kSetupCurrencyField: return StoreCurrency(typed);
    case kSetupCreditLimitField: {
      sys::CString text(typed.c_str());
      if (typed.find_first_not_of(' ') == std::string::npos) return StoreDefaultCreditLimit(0, side_);
      if (ParseFractionNumber(text, 2) == 0) {
        ProgramFailureFlag = 1;
        return false;
      }
      return StoreDefaultCreditLimit(ParsedNumberValue, side_);
    }
    case kSetupTaxCodeField: {
      const std::int32_t handed = TakeHandedLookupRecord();
      const std::int32_t code = handed != 0 && GetTaxCodeName(handed) == typed ? handed : FindTaxCodeByCode(typed.c_str());
      if (code == 0 && typed.find_first_not_of(' ') != std::string::npos) {
        ShowLookupListInstead();
        return false;
      }
      const bool stored = StoreDefaultTaxCode(code, side_);
      if (!stored) typed_[field] = GetTaxCodeName(GetSalesPurchasesDefaultId(side_));
      return stored;
    }
    case kSetupPaymentMethodField: {
      if (typed.find_first_not_of(' ') == std::string::npos) return StoreDefaultPaymentMethod(0);
      const std::int32_t handed = TakeHandedLookupRecord();
      const std::int32_t method = handed != 0 && ListEntry_GetName(handed).c_str() == typed ? handed : FindPaymentMethodByName(typed.c_str());
      if (method == 0) {
        ShowLookupListInstead();
        return false;
      }
      return StoreDefaultPaymentMethod(method);
    }
    case kSetupLinkField:
    case kSetupLink4Field: {
      const std::int32_t role = roles[field == kSetupLinkField ? 0 : 1];
      const std::int32_t handed = TakeHandedLookupRecord();
      const std::int32_t account = handed != 0 && AccountFieldText(handed, ByName()) == typed ? handed : TypedAccount(typed, ByName());
      if (account < 0) {
        ShowLookupListInstead();
        return false;
      }
      const bool stored = StoreSetupLinkedAccount(role, account);
      if (!stored) typed_[field] = AccountFieldText(GetLinkedAccount(role, 0), ByName());
      return stored;
    }
    default: return true;
  }
}

// A day count cut to a whole number, or a percentage below 100, changes
// the side's default terms.
bool SetupPage::StoreTerms(std::int32_t field, const std::string& typed) {
  PaymentTerms terms{};
  if (!SetupDefaultTerms(side_, &terms)) return true;
  sys::CString text(typed.c_str());
  double value = 0;
  if (typed.find_first_not_of(" %") != std::string::npos) {
    if (ParseFractionNumber(text, 2) == 0) {
      ProgramFailureFlag = 1;
      return false;
    }
    value = ParsedNumberValue;
  }
  switch (field) {
    case kSetupDiscountDaysField: terms.discountDays = static_cast<std::int16_t>(value); break;
    case kSetupBalanceDaysField: terms.balanceDueDays = static_cast<std::int16_t>(value); break;
    case kSetupDiscountField:
      if (!AcceptSetupTermsPercent(value, false)) return false;
      terms.discount = value;
      break;
    default:
      if (!AcceptSetupTermsPercent(value, true)) return false;
      terms.lateCharge = value;
      break;
  }
  return StoreSetupTerms(side_, terms);
}

// A currency typed or chosen for the documents step lists that currency's
// documents against its own receivables or payables account.
bool SetupPage::StoreCurrency(const std::string& typed) {
  const std::int32_t current = SetupDocumentsCurrency(side_);
  EditString = typed.c_str();
  const std::int32_t handed = TakeHandedLookupRecord();
  const std::int32_t chosen = handed != 0 ? handed : CurrencyField_Handle(0, current != 0 ? current : GetLocalCurrencyId());
  if (ProgramFailureFlag != 0) return false;
  if (chosen != 0 && (IsLocalCurrency(chosen) ? 0 : chosen) == current) return true;
  SetSetupDocumentsCurrency(side_, chosen);
  FreeRecordList(static_cast<std::int16_t>(kDocumentsOfSide + side_));
  ReloadShownList();
  return true;
}

// The edit of a field that names a record opens the record's lookup list
// on the Display List command (and its arrow); days and percentages take
// only their keys.
std::int32_t SetupPage::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t r = LayoutAssistant::OnFieldEditBegin(text);
  AppWindowSlot* slot = CurrentSlot();
  if (r == 0 || slot == nullptr) return r;
  const std::int32_t accounts = MultipleCurrencies() ? kCurrencyAccountLookup : kAccountLookup;
  std::int32_t lookup = -1;
  switch (slot->editFieldId) {
    case kSetupAccountField:
    case kSetupLinkField:
    case kSetupLink4Field: lookup = accounts; break;
    case kSetupTaxCodeField: lookup = kTaxCodeLookup; break;
    case kSetupPaymentMethodField: lookup = kPaymentMethodLookup; break;
    case kSetupCurrencyField:
      lookup = kCurrencyLookup;
      AllowUpperCaseTextKeys(static_cast<std::int32_t>(kCurrencyLength));
      break;
    case kSetupDiscountDaysField:
    case kSetupBalanceDaysField: AllowAmountKeys(static_cast<std::int32_t>(kDaysLength), 0, false); break;
    case kSetupDiscountField:
    case kSetupLateChargeField: AllowPercentKeys(static_cast<std::int32_t>(kPercentLength), 2, false); break;
    default: break;
  }
  if (lookup >= 0) {
    slot->editKind = kLookupEditKind;
    slot->lookupListKind = lookup;
  }
  return r;
}

// The text a field shows for a record it takes; empty for a field that
// takes none.
std::string RecordFieldText(std::int32_t field, std::int32_t record, bool byName) {
  switch (field) {
    case kSetupAccountField:
    case kSetupLinkField:
    case kSetupLink4Field: return AccountFieldText(record, byName);
    case kSetupTaxCodeField: return GetTaxCodeName(record);
    case kSetupPaymentMethodField: return ListEntry_GetName(record).c_str();
    case kSetupCurrencyField: return GetCurrencyText(record, true).c_str();
    default: return {};
  }
}

// A record chosen in a lookup list goes into the field in edit, which
// stores it as a typed one would be; a field that takes no records refuses
// it and stays in edit.
std::int32_t SetupPage::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  const std::string shown = value != 0 && TypedLength(field) != 0 ? RecordFieldText(field, value, ByName()) : std::string();
  if (shown.empty()) {
    ProgramFailureFlag = 1;
    return 1;
  }
  TakeLookupChoice(&text, value);
  text = shown.c_str();
  const std::int32_t taken = WindowController::AcceptHandedRecord(text, value, queryOnly);
  // A refused record leaves the field showing what is stored.
  if (ProgramFailureFlag != 0) {
    EditString = Typed(field).c_str();
    ShowTypedText(ControllerWindowIndex(), field, Typed(field).c_str());
  }
  return taken;
}

std::int32_t SetupPage::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t field = slot != nullptr ? slot->editFieldId : 0;
  if (LayoutAssistant::OnFieldEditEnd(failed) == 0) return 0;
  if (TypedLength(field) == 0) return 1;
  if (StoreTyped(field)) {
    // A default tax code chosen or dropped shows or hides what goes with it.
    if (field == kSetupTaxCodeField) ShowStep();
    LoadTypedTexts();
    InvalidateWindowClient(ControllerWindowIndex());
    return 1;
  }
  ShowTypedText(ControllerWindowIndex(), field, Typed(field).c_str());
  ProgramFailureFlag = 1;
  return 0;
}

void SetupPage::ChooseLayout(int radio) {
  if (SetSalesPurchasesOption(side_, static_cast<std::int16_t>(radio - 81))) ShowLayoutRadios();
  ProgramFailureFlag = 0;
  InvalidateWindowClient(ControllerWindowIndex());
}

void SetupPage::ChoosePriceLevel() {
  if (CommitCurrentField(1) == 0) return;
  const int chosen = ChooseFromPopup(ControllerWindowIndex(), kSetupPriceLevelPopup, PriceLevelItems(), GetDefaultPriceLevel());
  StoreDefaultPriceLevel(static_cast<std::int16_t>(chosen));
  ProgramFailureFlag = 0;
  FollowPriceLevelName();
  InvalidateWindowClient(ControllerWindowIndex());
}

// The terms type, or a day of the month, chosen from its pop-up changes the
// side's default terms; a type that counts otherwise shows its own fields.
void SetupPage::ChooseTerms(std::int32_t popup) {
  if (CommitCurrentField(1) == 0) return;
  const std::int32_t own = ControllerWindowIndex();
  PaymentTerms terms{};
  if (SetupDefaultTerms(side_, &terms)) {
    PaymentTerms changed = terms;
    if (popup == kSetupTermsTypePopup) {
      const int type = ChooseFromPopup(own, popup, StringListItems(kTermsTypes, kTermsTypeCount), terms.type);
      changed = ChangeTermsType(terms, static_cast<std::int16_t>(type));
    } else {
      std::int16_t& day = popup == kSetupDiscountDayPopup ? changed.discountDays : changed.balanceDueDays;
      day = static_cast<std::int16_t>(ChooseFromPopup(own, popup, StringListItems(kDaysOfMonth, kDayCount), day));
    }
    StoreSetupTerms(side_, changed);
  }
  ProgramFailureFlag = 0;
  LoadTypedTexts();
  ShowStep();
  InvalidateWindowClient(own);
}

std::int32_t SetupPage::Selection() {
  ListView* list = ShownList();
  return list != nullptr ? list->SelectedRecord() : 0;
}

void SetupPage::OpenSelected() {
  const std::int32_t selected = Selection();
  if (selected == 0) return;
  if (State().step == kSetupCardsStep) {
    PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, selected);
    return;
  }
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, selected, sale::kSize);
  if (r == nullptr) return;
  const std::int16_t sourceKind = GetField<std::int16_t>(r, sale::kSourceKind);
  ReleaseRecord(kRecordTypeDocument, selected);
  PostAppEvent(kOpenKindForValueQueue, sourceKind > 0 ? sourceKind : kSalesWindowKind + side_, selected);
}

// The buttons of the lists; 0 only sets which of them may be used.
void SetupPage::RunListButton(int id) {
  const std::int32_t selected = Selection();
  switch (id) {
    case kSetupNew: PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, side_ == 1 ? kNewVendor : 0); break;
    case kSetupOpen:
    case kSetupOpenDocument: OpenSelected(); break;
    case kSetupDelete:
      if (selected != 0 && AskAndDeleteCard(selected)) GoToStep(kSetupCardsStep);
      break;
    case kSetupImport: PostAppEvent(kMenuCommandQueue, kImportMenu, static_cast<std::int16_t>(side_ + 1)); break;
    case kSetupCheck: CheckHistoricalBalance(side_); break;
    case kSetupDeleteDocument:
      if (selected != 0 && DeleteHistoricalDocument(selected, side_)) GoToStep(kSetupDocumentsStep);
      break;
    default: break;
  }
  ProgramFailureFlag = 0;
  const std::int32_t own = ControllerWindowIndex();
  for (int button : {kSetupOpen, kSetupDelete, kSetupOpenDocument, kSetupDeleteDocument}) {
    if (win::HWND control = FindChildWindowById(button, own)) win::EnableWindow(control, Selection() != 0 ? 1 : 0);
  }
}

std::int32_t SetupPage::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kSetupFirstLayoutRadio && id <= kSetupFirstLayoutRadio + 5) {
    ChooseLayout(id);
    return 1;
  }
  switch (id) {
    case kSetupNext: Move(true); return 1;
    case kSetupBack: Move(false); return 1;
    case kSetupClose: PostClose(); return 1;
    case kSetupNew:
    case kSetupOpen:
    case kSetupDelete:
    case kSetupImport:
    case kSetupCheck:
    case kSetupOpenDocument:
    case kSetupDeleteDocument:
      if (CommitCurrentField(1) != 0) RunListButton(id);
      return 1;
    default: return LayoutAssistant::OnItemHit(control);
  }
}

std::int32_t SetupPage::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, ControllerWindowIndex());
  if (id >= kSetupFirstLabel && id < kSetupFirstLabel + 2 * kSetupPageSteps) {
    ClickStep((id - kSetupFirstLabel) / 2);
    return 1;
  }
  if (id >= kSetupPriceLevelPopup && id <= kSetupPriceLevelPopup + 2) {
    ChoosePriceLevel();
    return 1;
  }
  for (std::int32_t popup : {kSetupTermsTypePopup, kSetupDiscountDayPopup, kSetupBalanceDayPopup}) {
    if (id >= popup && id <= popup + 2) {
      ChooseTerms(popup);
      return 1;
    }
  }
  if (IsListArrow(id)) {
    if (IsFieldUsable(fieldIndex, ControllerWindowIndex())) ClickFieldArrow(FindFieldIndexById(id - 1, ControllerWindowIndex()), nullptr);
    return 1;
  }
  if (id == kSetupTaxCodeZoom) {
    const std::int32_t code = GetSalesPurchasesDefaultId(side_);
    if (CommitCurrentField(1) != 0 && code != 0) PostAppEvent(kOpenKindForValueQueue, kTaxCodeWindowKind, code);
    ProgramFailureFlag = 0;
    return 1;
  }
  const std::int32_t r = LayoutAssistant::OnFieldHit(fieldIndex);
  FocusClickedRow(id);
  RunListButton(0);
  return r;
}

// A click in a list row gives the keyboard to the row's first cell, so that
// Tab and the arrows go on from there.
void SetupPage::FocusClickedRow(std::int32_t cell) {
  ListView* list = ShownList();
  if (list == nullptr || !list->OwnsCell(cell)) return;
  const std::int32_t row = list->VisibleRowOfCell(cell);
  if (row < 0 || list->RecordIdAtVisibleRow(row) == 0) return;
  FocusFieldInWindow(list->CellOf(row, 0), 1, ControllerWindowIndex());
  InvalidateControl(kControlIdBase + list->ControlId());
}

// Another window changed what a step shows: the stored values are shown
// again, and the lists are read afresh.
std::int32_t SetupPage::OnRefresh() {
  if (ControllerWindowIndex() < 0 || State().step < 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  // A currency deleted meanwhile gives the documents step back the local
  // one.
  const std::int32_t currency = SetupDocumentsCurrency(side_);
  if (currency != 0 && GetCurrencyText(currency, false).IsEmpty()) {
    SetSetupDocumentsCurrency(side_, 0);
    FreeRecordList(static_cast<std::int16_t>(kDocumentsOfSide + side_));
  }
  if (AppWindows[own].editFieldId == 0) LoadTypedTexts();
  // A layout, terms type or currency setting changed elsewhere shows the
  // step again.
  if (State().step == kSetupLayoutStep || State().step == kSetupDocumentsStep ||
      dayOfMonth_ != IsDayOfMonthTerms(static_cast<std::int16_t>(side_))) {
    CurrentWindow = own;
    ShowStep();
  }
  FollowPriceLevelName();
  ReloadShownList();
  InvalidateWindowClient(own);
  return 1;
}

sys::CString SetupPage::FieldText(std::int32_t fieldId) {
  const int step = State().step < 0 ? 0 : State().step;
  const std::vector<std::int32_t> roles = SetupLinkedRoles(side_);
  if (fieldId >= kSetupFirstLabel && fieldId < kSetupFirstLabel + 2 * kSetupPageSteps && (fieldId - kSetupFirstLabel) % 2 == 0) {
    return Text(static_cast<std::int16_t>(kLabels + (fieldId - kSetupFirstLabel) / 2)).c_str();
  }
  if (TypedLength(fieldId) != 0) return Typed(fieldId).c_str();
  switch (fieldId) {
    case kHeading: return Text(static_cast<std::int16_t>(kHeadings + step)).c_str();
    case kStepText:
      if (step == kSetupDocumentsStep) {
        return NewListStringParams2(Texts(), kDocumentsText, FormatDate(GetEarliestEntryDate(), 0).c_str(), "", "", "");
      }
      return Text(static_cast<std::int16_t>(kStepTexts + step)).c_str();
    case kLayoutDescription:
      return GetIndString(kLayoutTexts[side_], static_cast<std::int16_t>(GetSalesPurchasesOption(side_) + 2));
    case kSetupPriceLevelPopup + 1: {
      const std::vector<std::string> items = PriceLevelItems();
      const std::int16_t level = GetDefaultPriceLevel();
      return level >= 0 && level < static_cast<std::int16_t>(items.size()) ? items[static_cast<std::size_t>(level)].c_str() : "";
    }
    case kPriceLabelField: return Text(kPriceLevelLabel).c_str();
    case kSetupPriceLevelName: return side_ == 0 && GetDefaultPriceLevel() > 0 ? PriceLevelName(GetDefaultPriceLevel()) : sys::CString();
    case kCurrencyLabelField: return Text(kCurrencyLabel).c_str();
    case kTermsTypeLabelField: return Text(kTermsTypeLabel).c_str();
    case kDiscountDaysLabelField: return Text(dayOfMonth_ ? kDayOfMonthLabels : kDaysLabels).c_str();
    case kBalanceDaysLabelField: return Text(static_cast<std::int16_t>((dayOfMonth_ ? kDayOfMonthLabels : kDaysLabels) + 1)).c_str();
    case kDiscountLabelField: return Text(kDiscountLabel).c_str();
    case kLateChargeLabelField: return Text(kLateChargeLabel).c_str();
    case kSetupTermsTypePopup + 1:
    case kSetupDiscountDayPopup + 1:
    case kSetupBalanceDayPopup + 1: {
      PaymentTerms terms{};
      if (!SetupDefaultTerms(side_, &terms)) return sys::CString();
      if (fieldId == kSetupTermsTypePopup + 1) return PopupChoiceText(StringListItems(kTermsTypes, kTermsTypeCount), terms.type);
      const std::int16_t day = fieldId == kSetupDiscountDayPopup + 1 ? terms.discountDays : terms.balanceDueDays;
      return PopupChoiceText(StringListItems(kDaysOfMonth, kDayCount), day);
    }
    case kAccountLabelField: return Text(kAccountLabel).c_str();
    case kLimitLabelField: return Text(kLimitLabel).c_str();
    case kTaxLabelField: return Text(kTaxCodeLabel).c_str();
    case kPaymentMethodLabel: return Text(kPaymentMethodItem).c_str();
    case kAccountName: return ByName() ? "" : Account_GetName(GetDefaultCardAccount(side_));
    case kTaxDescription: return GetTaxCodeDescription(GetSalesPurchasesDefaultId(side_)).c_str();
    case kNoTaxCode: return Text(kNoTaxCodeItem).c_str();
    case kLinkLabelField: return GetLinkedAccountName(roles[0]);
    case kLink4LabelField: return roles.size() > 1 ? GetLinkedAccountName(roles[1]) : sys::CString();
    case kLinkName: return ByName() ? "" : Account_GetName(GetLinkedAccount(roles[0], 0));
    case kLink4Name: return ByName() || roles.size() < 2 ? "" : Account_GetName(GetLinkedAccount(roles[1], 0));
    case kTotalLabelField: return Text(kCardTotalLabel).c_str();
    case kBalanceLabelField: return Text(kAccountBalanceLabel).c_str();
    case kDifferenceLabelField: return Text(kDifferenceLabel).c_str();
    case kSetupCardTotal: return AmountText(SetupCardBalancesTotal(side_)).c_str();
    case kSetupAccountBalance: return AmountText(LinkedAccountBalance(side_)).c_str();
    case kSetupDifference:
      return AmountText(RoundToDecimals(2, SetupCardBalancesTotal(side_) - LinkedAccountBalance(side_))).c_str();
    default: return sys::CString();
  }
}

void SetupPage::PaintTaxCodeZoom() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(kSetupTaxCodeZoom, own);
  if (index < 0 || (AppWindows[own].fields[index].flags & kFieldHidden) != 0) return;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  const gdi::RECT r = GetFieldRect(index, own);
  DrawZoomArrow(dc, (r.left + r.right) / 2 - 2, (r.top + r.bottom) / 2);
  if (release) ReleasePortDC(dc);
}

// The step list down the left over the background picture.
void SetupPage::PaintSteps() {
  std::vector<SetupStep> steps;
  for (int step = 0; step < kSetupPageSteps; ++step) {
    const std::int32_t label = kSetupFirstLabel + 2 * step;
    steps.push_back({label, label + 1, kSetupFirstStepArea + 2 * step, State().states[step],
                     Text(static_cast<std::int16_t>(kLabels + step))});
  }
  PaintSetupSteps(ControllerWindowIndex(), kBackgroundPicture, kHeading, kPanelGap, steps, gdi::DT_LEFT);
}

// The step the mouse entered or left is drawn again with the others; the
// window holds the mouse while a step is marked, so that leaving it by the
// window's edge still clears the mark.
void SetupPage::HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* /*text*/,
                              gdi::COLORREF* /*colour*/, gdi::COLORREF* /*hoverColour*/) {
  *fieldIdOut = -1;
  RedrawSetupStepArea(ControllerWindowIndex(), fieldId);
}

// The keyboard moved onto a list cell: its row's card or document is
// selected, as a click on the row selects it. The list is drawn again with
// the focus frame on the cell that has the keyboard, or on none.
std::int32_t SetupPage::OnFocusMoved(std::int32_t fieldId) {
  const std::int32_t moved = LayoutAssistant::OnFocusMoved(fieldId);
  if (ListView* list = ShownList()) InvalidateControl(kControlIdBase + list->ControlId());
  RunListButton(0);
  return moved;
}

// Up and Down on a list cell move the keyboard on through the cells, and
// so from row to row, as they do through the page's other fields.
std::int32_t SetupPage::OnKey(KeyEvent key) {
  const AppWindowSlot* slot = CurrentSlot();
  const bool upOrDown = key.character == kKeyNoCharacter + win::VK_UP || key.character == kKeyNoCharacter + win::VK_DOWN;
  if (upOrDown && slot != nullptr && ShownList() != nullptr && ShownList()->OwnsCell(slot->focusFieldId)) return 0;
  return LayoutAssistant::OnKey(key);
}

// The shown list (the cards or the documents) in a frame of its own.
void SetupPage::PaintListFrame(std::int32_t own) {
  const std::int32_t step = State().step;
  if (step != kSetupCardsStep && step != kSetupDocumentsStep) return;
  FrameLayoutList(own, step == kSetupCardsStep ? kSetupCardList : kSetupDocumentList);
}

std::int32_t SetupPage::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  std::vector<std::int32_t> texts{kHeading, kStepText, kLayoutDescription, kPriceLabelField, kAccountLabelField,
                                  kLimitLabelField, kTaxLabelField, kPaymentMethodLabel, kAccountName, kTaxDescription, kNoTaxCode,
                                  kLinkLabelField, kLink4LabelField, kLinkName, kLink4Name, kTotalLabelField,
                                  kBalanceLabelField, kDifferenceLabelField, kSetupCardTotal, kSetupAccountBalance,
                                  kSetupDifference, kSetupAccountField, kSetupCreditLimitField, kSetupTaxCodeField,
                                  kSetupLinkField, kSetupLink4Field, kSetupPaymentMethodField, kSetupPriceLevelName,
                                  kCurrencyLabelField, kTermsTypeLabelField, kDiscountDaysLabelField, kBalanceDaysLabelField,
                                  kDiscountLabelField, kLateChargeLabelField, kSetupDiscountDaysField, kSetupBalanceDaysField,
                                  kSetupDiscountField, kSetupLateChargeField, kSetupCurrencyField};
  PaintLayoutTexts(*this, own, texts,
                   {kSetupAccountField, kSetupCreditLimitField, kSetupTaxCodeField, kSetupLinkField, kSetupLink4Field,
                    kSetupPaymentMethodField, kSetupDiscountDaysField, kSetupBalanceDaysField, kSetupDiscountField,
                    kSetupLateChargeField, kSetupCurrencyField, kSetupCardTotal, kSetupAccountBalance, kSetupDifference},
                   {kSetupPriceLevelPopup, kSetupTermsTypePopup, kSetupDiscountDayPopup, kSetupBalanceDayPopup});
  PaintSteps();
  PaintTaxCodeZoom();
  if (ShownList() != nullptr) {
    // The rows are drawn in this window's cells, whichever window is current.
    const std::int32_t current = CurrentWindow;
    CurrentWindow = own;
    LoadList(-1);
    CurrentWindow = current;
  }
  PaintListFrame(own);
  return 1;
}

void OpenPage(int side) {
  if (OwnWindow(side) >= 0) {
    OpenWindowOfKind(KindOfSide(side));
    return;
  }
  OpenWithController(KindOfSide(side), new SetupPage(side));
}

}  // namespace

void OpenSalesSetupPage(std::int32_t) { OpenPage(0); }
void OpenPurchasesSetupPage(std::int32_t) { OpenPage(1); }

int SalesPurchasesSetupStep(int side) { return OwnWindow(side) >= 0 ? sideStates[side].step : -1; }

int SalesPurchasesSetupStepState(int side, int step) { return sideStates[side].states[step]; }

void TypeSalesPurchasesSetupText(int side, std::int32_t field, const char* text) {
  if (SetupPage* page = OwnWindow(side) >= 0 ? Controller(side) : nullptr) page->TypeText(field, text);
}

std::string SalesPurchasesSetupText(int side, std::int32_t field) {
  SetupPage* page = OwnWindow(side) >= 0 ? Controller(side) : nullptr;
  return page != nullptr ? page->Typed(field) : std::string();
}

std::int32_t SalesPurchasesSetupSelection(int side) {
  SetupPage* page = OwnWindow(side) >= 0 ? Controller(side) : nullptr;
  return page != nullptr ? page->Selection() : 0;
}

int SalesPurchasesSetupHoverStep(int side) {
  const std::int32_t own = OwnWindow(side);
  if (own < 0) return -1;
  const std::int32_t hovered = AppWindows[own].hoverField;
  if (hovered < kSetupFirstStepArea || hovered >= kSetupFirstStepArea + 2 * kSetupPageSteps) return -1;
  return (hovered - kSetupFirstStepArea) / 2;
}

void RegisterSalesPurchasesSetupPages() {
  constexpr std::int32_t kOpenTable = 16;
  RegisterKindProc(kOpenTable, kSalesSetupKind, OpenSalesSetupPage);
  RegisterKindProc(kOpenTable, kPurchasesSetupKind, OpenPurchasesSetupPage);
}
