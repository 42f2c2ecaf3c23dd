// Printing the forms of the transaction windows: a stored sale or purchase
// on the form its layout gives, with the follow-on forms the user's options
// ask for, from the window's print procedure (File > Print), its print
// button's menu and the action that may follow recording.
#pragma once

#include <cstdint>

// The form type of a stored sale or purchase; -1 for a record that cannot
// be read or whose layout has no printed form.
std::int32_t GetTransactionFormType(std::int32_t record);
// Prints the stored sale or purchase on its form.
void SalePurchase_PrintStored(std::int32_t record);
// The follow-up action of a recorded transaction; action 0 prints it.
void OpenLookupTarget(std::int32_t action, std::int32_t record);
// Sends the stored sale or purchase by a send-to action
// (windows/menu_command_list.h): by e-mail (the e-mail window opens on
// it, its form to go as the attachment), to the printer as File > Print
// does, or as a PDF file of its form alone whose name the user is asked
// for. Any other action, or no record, does nothing.
void SendDocumentBy(std::int32_t action, std::int32_t record);
// Registers the print procedures of the sales and purchases windows and
// gives the print menu (its forms, the form lookup over list 130) and the
// card window's form list their services (start-up).
void InstallFormPrinting();
