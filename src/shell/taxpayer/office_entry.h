#pragma once
// The tax-office table entry of the menu (WYBOR_URZ).

namespace shell::taxpayer {

// Whether "kasa.dbf" is in the working directory `_path_spec`.
bool banksKept();
// WYBOR_URZ: the family's office editor, with the bank choice (the private
// `_F2_BankBlok`) when the banks are kept.
void editTaxOffices();

}  // namespace shell::taxpayer
