#pragma once
// The setting `pl_sposob` (parameter 1, "Wypel`nianie danych dodatkowych":
// 1 never, 2 after asking, 3 always) as every run reads it before it takes
// the extra data of a form: the hand entries of the employer's
// declarations, the payment data of the PIT-4 and its proof, the foreign
// contributions and other deductions of the PIT-11 and the PIT-40.

namespace forms {

// The setting as a number.  A parameter file of an older version keeps a
// logical here (false never, true ask): it is turned into its number in
// place, which the next save of the parameters keeps, so that every run
// of the session reads the same choice whichever ran first.  Anything
// else counts as 1.
int extraDataSetting();

}  // namespace forms
