#pragma once
// The family's transfer orders to the tax office: INI_ORGPRZEL prepares
// the originator (the payer of the chosen plant, or its owner) and sets
// `pro_orygin`; DR_PRZEL lays the order out from a text template beside
// the declarations' text templates ("przel4.txt" for a narrow printer,
// "przel2.txt" for a wide one) and prints it on a device the user chooses.

#include <string>
#include <vector>

#include "rt/functions.h"
#include "rt/money.h"
#include "rt/value.h"

namespace family::screen {

// What an order carries besides the originator, as DR_PRZEL's arguments
// and the variables it reads by name give it.
struct TransferOrder {
    std::string templateName;  // "przel4.txt" or "przel2.txt"
    std::string currency = "PLN";
    rt::Date date;
    int payerKind = 1;  // 1 legal person, 2 natural person
    std::string title1, title2;
    int year = 0;
    std::string periodType = "M";
    std::string month;  // two digits
    std::string formSymbol;
    rt::Money amount;    // `_wplata`
    int amountForm = 1;  // `rr_przelew`: 1 "zł gr", 2 "0.00", 3 "0,00"
};

// INI_ORGPRZEL: the originator's data from the open ZAKLAD (positioned on
// `p_przds` + `p_zkld`), and PODATNIK where the payer is its owner; sets
// the public `pro_orygin`, true when an order may be printed.  When it
// cannot, the user is told why.
bool prepareOriginator();

// The amount as the order writes it in the form `amountForm`.
std::string transferAmountText(rt::Money amount, int amountForm);

// The cells the templates read: 1 the office, 2 its account, 3 the
// amount, 4 the currency, 5 the originator, 6 its address, 7 the kind of
// identifier (N the NIP, 1 the PESEL), 8 the identifier, 9 the period
// ("21M03"), 10 the form symbol, 11 and 12 the title lines, 13 the date,
// 14 the originator's account (the plant's, whoever the payer is).
rt::Array transferCells(const TransferOrder& order);

// What the order lacks to be paid as it is printed, a notice each in its
// lines (stored notation) for the clerk: the office's account, the
// originator's, each either missing or not a Polish account number
// (polishAccountValid; the notice gives it as stored, on a line of its
// own).  Empty when both are right.
std::vector<std::vector<std::string>> missingAccounts(const TransferOrder& order);

// DR_PRZEL: prints the order after INI_ORGPRZEL; false (told) when the
// template is missing or no device could be opened, and when the user
// gave up the choice of the device (not told).
bool printTransferOrder(const TransferOrder& order);

// INI_ORGPRZEL, DR_PRZEL by name.
void registerTransferOrders(rt::Functions& f);

}  // namespace family::screen
