// The account group analysis window (kind 203): three modes chosen by radio
// buttons, 100 an introduction, 101 the three groups against one account
// and 102 the two groups against another, each with the proposed transfer
// between its two accounts. The transfer button checks the proposal and
// hands it to the transfer money window (kind 206) as the program-wide
// transfer proposal.
//
// The two accounts an analysis compares are the designated accounts of its
// roles, which the introduction takes typed by number for the program's
// run: the account compared with groups 1 to 3 (role 0), the one compared
// with groups 4 and 5 (role 1) and the one money is transferred from or to
// (role 2). An account missing or in another currency stops the mode with a
// message. Texts: string lists 15500 (labels and messages) and 15501
// (status messages).
#pragma once

#include <cstdint>
#include <memory>

#include "objects/account_group_analysis.h"
#include "windows/window_controller.h"

constexpr std::int32_t kAccountGroupAnalysisKind = 203;
constexpr std::int32_t kAccountGroupListKind = 204;
constexpr std::int32_t kAccountGroupPairListKind = 205;
constexpr std::int32_t kTransferMoneyKind = 206;
constexpr std::int32_t kAccountInformationKind = 16;
constexpr std::int16_t kAnalysisTexts = 15500;
constexpr std::int16_t kAnalysisStatusTexts = 15501;
constexpr std::int32_t kIntroductionMode = 100;
constexpr std::int32_t kThreeGroupMode = 101;
constexpr std::int32_t kTwoGroupMode = 102;

// The transfer the analysis proposes: the transfer money window takes it
// into a new transfer and deletes it.
struct TransferProposal {
  std::int32_t fromAccount = 0;
  std::int32_t toAccount = 0;
  double amount = 0;  // positive
  std::int32_t set = 1;
};
// The one proposal of the program; a new one replaces the old.
extern std::unique_ptr<TransferProposal> CurrentTransferProposal;

// Whether the account can be compared in the role (0, 1 or 2): it must
// exist and be kept in the current currency. With show the reason is
// shown, and for a foreign account its information window opens.
bool CheckAnalysisAccount(std::int32_t account, std::int32_t role, bool show);

class AccountGroupAnalysisWindow : public WindowController {
 public:
  AccountGroupAnalysisWindow() : WindowController(kAccountGroupAnalysisKind) {}

  std::int32_t OnOpen() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  // The window shows no record: the fields of the mode shown take clicks,
  // the others none.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // No report of the analysis is defined: the print command is refused.
  std::int32_t OnPrint() override { return 0; }

  // Moves to a mode; an analysis mode first checks its two accounts and
  // stays where it is when one cannot be used. True when the mode changed.
  bool ChooseMode(std::int32_t mode);
  // The transfer button: checks the proposal and, when it stands, makes
  // it the program's transfer proposal, opens the transfer money window
  // and closes this one. True when the proposal was handed on.
  bool Transfer();

  std::int32_t Mode() const { return mode_; }
  AccountGroupValueSet& ActiveSet() {
    return mode_ == kThreeGroupMode ? static_cast<AccountGroupValueSet&>(three_) : two_;
  }
  // The text a field of the current mode shows; empty for a field the mode
  // does not show.
  sys::CString FieldText(std::int32_t fieldId) override;

 private:
  void ShowModeControls();
  // The typed account becomes the role's designated account (blanks clear
  // it); an unknown number or an account the role cannot use is refused
  // with its message.
  bool DesignateTypedAccount(std::int32_t role);
  // The number or name of a role's account on the introduction.
  sys::CString IntroductionText(std::int32_t fieldId);
  // Asks before a transfer the user may not want; false to stop.
  bool ConfirmTransfer(double amount, double balance);
  void Recompute();

  std::int32_t mode_ = kIntroductionMode;
  ThreeGroupValueSet three_;
  TwoGroupValueSet two_;
};

// Registers kind 203 and its group lists, kinds 204 and 205.
void RegisterAccountGroupClasses();
