// The card window's form catalogue from the printed forms: the standard
// layouts of a form kind and the forms folder's layout files of that kind,
// given to the card window's list of forms (objects/record_list_card_forms.h).
#pragma once

// Gives the card window's form list its catalogue builder and the form type
// of a sale's or purchase's layout (start-up).
void InstallCardFormCatalogue();
