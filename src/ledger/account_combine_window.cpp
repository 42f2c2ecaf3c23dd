// The combine accounts window (see account_combine_window.h).
#include "ledger/account_combine_window.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "ledger/account_combine.h"
#include "objects/combine_window_controller.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/class_factory.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCombineMessages = 5551;
constexpr std::int32_t kFirstMessage = 2;
constexpr std::int16_t kKeepList = 303;
constexpr std::int16_t kRemoveList = 304;
constexpr std::int32_t kRemoveLookupKind = 304;
constexpr std::int32_t kKeepLookupKind = 318;
constexpr std::int32_t kNumberLength = 6;
constexpr std::int32_t kNameLength = 30;
constexpr std::int16_t kAccountsByNumber = 2;
constexpr std::int32_t kRemoveNameField = 11;
constexpr std::int32_t kRemoveSecondLine = 13;
constexpr std::int32_t kKeepNameField = 16;
constexpr std::int32_t kKeepSecondLine = 18;
// Where accounts are shown by name: the account to remove and to keep.
constexpr std::int32_t kRemoveByNameField = 21;
constexpr std::int32_t kKeepByNameField = 26;

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) != 0; }

// The detail accounts either side may name, in the order their typed text
// is looked up in: by number (chart order), or by name where accounts are
// shown by name.
void DetailAccountsCase(std::int16_t n) {
  std::vector<std::int32_t> ids;
  std::int32_t id = FirstRecordId(kRecordTypeAccount, kAccountsByNumber);
  for (std::int32_t guard = 0; id != 0 && guard < 100000; ++guard) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (r == nullptr) break;
    const bool detail = GetField<std::int16_t>(r, account::kDetail) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    if (detail) ids.push_back(id);
    id = NextRecordId(kRecordTypeAccount, kAccountsByNumber);
  }
  if (AccountsByName()) {
    std::vector<std::pair<std::string, std::int32_t>> named;
    for (const std::int32_t account : ids) named.emplace_back(Account_GetName(account).c_str(), account);
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
      return CompareNoCase(a.first.c_str(), b.first.c_str()) < 0;
    });
    for (std::size_t i = 0; i < named.size(); ++i) ids[i] = named[i].second;
  }
  for (const std::int32_t account : ids) AppendToRecordList(n, account);
}

class AccountCombineDocument : public CombineDocument {
 public:
  AccountCombineDocument()
      : CombineDocument(new RecordObject(kRecordTypeAccount, 0, kCombineMessages, kFirstMessage),
                        new RecordObject(kRecordTypeAccount, 0, kCombineMessages, kFirstMessage)) {}

  bool CheckKeptRecord() override {
    if (!CombineDocument::CheckKeptRecord()) return false;
    const std::int32_t code = CheckAccountToKeep(Kept().GetId());
    if (code != 0) Kept().SetError(code);
    return code == 0;
  }
  bool CheckMergedRecord() override {
    if (!CombineDocument::CheckMergedRecord()) return false;
    const std::int32_t code = CheckAccountToRemove(Kept().GetId(), Merged().GetId());
    if (code != 0) Merged().SetError(code);
    return code == 0;
  }
  std::int32_t ConfirmationCode() override { return CombineAccounts_QuestionCode(Kept().GetId(), Merged().GetId()); }
  std::int32_t FirstListNumber() override { return kKeepList; }
  std::int32_t SecondListNumber() override { return kRemoveList; }
  // The account combine moves every reference and amount and deletes the
  // removed account in one update of its own.
  std::int32_t Combine() override {
    if (!CanCombine()) return 0;
    const std::int32_t code = CombineAccounts(Kept().GetId(), Merged().GetId());
    if (code != 0) Merged().SetError(code);
    return code == 0 ? 1 : 0;
  }
};

class CombineAccountsController : public CombineWindowController {
 public:
  CombineAccountsController()
      : CombineWindowController(kCombineAccountsKind, new AccountCombineDocument(),
                                new TypeAheadLookup(kKeepList, kKeepLookupKind, kNumberLength),
                                new TypeAheadLookup(kRemoveList, kRemoveLookupKind, kNumberLength)) {}

  bool ConfirmCombine() override {
    const std::int32_t code = Document().ConfirmationCode();
    return AskQuestionFromList(static_cast<std::int16_t>(kCombineMessages),
                               static_cast<std::int16_t>(code + kFirstMessage - 1), 0, 1);
  }
  // The account to remove is taken as typed; one that cannot be removed
  // (a linked account, another type, ...) says why at once, since Combine
  // then stays unavailable and could never tell.
  std::int32_t ChooseMergedRecord(std::int32_t id) override {
    if (id == 0 || id == MergedId() || KeptId() == 0) return id;
    const std::int32_t code = CheckAccountToRemove(KeptId(), id);
    if (code != 0) {
      Document().Merged().SetError(code);
      ReportErrors();
    }
    return id;
  }
  // Where accounts are shown by name they are typed by name into fields
  // 21 and 26.
  bool UsesSecondLayout() override { return AccountsByName(); }
  sys::CString RecordText(std::int32_t id, std::int32_t line) override {
    if (id == 0) return sys::CString();
    return line == 0 && !AccountsByName() ? Account_GetNumberText(id, true) : Account_GetName(id);
  }
  std::int32_t NameMaxLength(std::int32_t /*flag*/) override { return AccountsByName() ? kNameLength : kNumberLength; }
  // The program's window paints the account texts here; the field being
  // edited shows its own text.
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr) return 1;
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      const FieldEntry& field = slot->fields[i];
      if (!IsTextField(field.id) || field.id == slot->editFieldId || (field.flags & kFieldHidden) != 0) continue;
      gdi::RECT rect = field.rect;
      EraseRect(&rect);
      rect.left += 3;
      DrawTextJustified(FieldText(field.id).c_str(), 0, &rect);
    }
    return 1;
  }

 private:
  static bool IsTextField(std::int32_t id) {
    return id == kRemoveNameField || id == kRemoveSecondLine || id == kKeepNameField || id == kKeepSecondLine ||
           id == kRemoveByNameField || id == kKeepByNameField;
  }
};

}  // namespace

void RegisterCombineAccountsClass() {
  SetRecordListCase(kKeepList, DetailAccountsCase);
  SetRecordListCase(kRemoveList, DetailAccountsCase);
  RegisterControllerClass(kCombineAccountsKind,
                          [](std::int32_t) -> WindowController* { return new CombineAccountsController(); });
}
