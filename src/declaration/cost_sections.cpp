/*
 * Composes sections of a printed form as framed text lines and places them in an array of the run.
 * The frame marks and print codes come from the run's variables, so these must be set before a
 * section is written. Each section builds its full set of lines and passes it to store, which
 * checks the whole range before the first write, so a refused section leaves the array untouched.
 * The cost option of an employee goes another way, as marks in two neighbouring cells of `dane`.
 */
#include "declaration/cost_sections.h"

#include <vector>

#include "declaration/service_helpers.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace declaration {

namespace {

// A negative count gives an empty text; cast straight to size_t it would become a huge length. The
// padding after a long text can come out negative.
std::string blanks(long n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' '); }

std::string repeat(const std::string& s, long n) {
    std::string r;
    for (long i = 0; i < n; ++i) r += s;
    return r;
}

// Writes the lines into the print-line array from element `first` (1-based).
// The array is the run's; a missing or too short one is a programming error
// of the caller.
void store(const std::string& arrayName, int first, const std::vector<std::string>& lines) {
    rt::Value& arr = rt::vars().get(arrayName);
    if (!arr.isArray())
        throw rt::Error(rt::fromBackquote("tablica wierszy wydruku ") + arrayName +
                        rt::fromBackquote(" nie jest tablica`"));
    // The last element needed is first + lines - 1: six lines from element 10 need an array of at
    // least 15. The array is not enlarged here.
    rt::Array& a = arr.asArray();
    if (first < 1 || static_cast<size_t>(first) + lines.size() - 1 > a.size())
        throw rt::Error(rt::fromBackquote("tablica wierszy wydruku ") + arrayName +
                        rt::fromBackquote(" jest za kro`tka"));
    for (size_t i = 0; i < lines.size(); ++i) a[static_cast<size_t>(first) - 1 + i] = rt::Value(lines[i]);
}

std::vector<std::string> checkBoxes(size_t count, int ticked) {
    // A number outside 1..count leaves all the boxes empty.
    std::vector<std::string> boxes(count, "[ ]");
    if (ticked >= 1 && static_cast<size_t>(ticked) <= count) boxes[static_cast<size_t>(ticked) - 1] = "[X]";
    return boxes;
}

}  // namespace

void writeCostSection(int first, const std::string& dzial, const std::string& pozycja, const std::string& pozKoszt,
                      int box, const std::string& arrayName) {
    // Done before the boxes are made, so this section always has one box ticked.
    if (box < 1 || box > 5) box = 1;
    const auto cb = checkBoxes(5, box);
    const std::string pion = rt::varText("zn_pion"), rlz = rt::varText("zn_rlz"), poz1 = rt::varText("zn_poz1"),
                      dz1 = rt::varText("zn_dz1");
    const std::string on = rt::varText("s_on"), off = rt::varText("s_off");
    const std::string d = rt::upper852(dzial);
    // Converted as a whole before its length is taken, so that the padding counts the letters
    // shown and not the backquote marks.
    const std::string t = rt::fromBackquote(rt::trim(pozycja) + ". " + "Koszty uzyskania przychodo`w wykazane w poz." +
                                            rt::trim(pozKoszt) + ". " + "zostal`y uwzgle`dnione do wysokos`ci" +
                                            "... (zaznaczyc` wl`as`ciwy kwadrat)");
    // The padding of the third line is worked out from these. A text of 100 characters gets 127 -
    // 3 - 100 - 3 = 21 blanks; with frame marks of one character the line is 128 wide, as is the
    // rule above it (1 + 3 + 1 + 122 + 1). The codes `on` and `off` are left out of the count.
    const long frame = 127, indent = 3;
    // The other lines carry fixed numbers of blanks fitted to their wording, so a changed text
    // needs its blanks changed with it.
    std::vector<std::string> lines = {
        pion + d + ". " + "INFORMACJA O KOSZTACH UZYSKANIA PRZYCHODU" + blanks(82) + pion,
        pion + blanks(3) + rlz + repeat(poz1, 122) + dz1,
        pion + blanks(3) + pion + " " + on + t + off + blanks(frame - indent - static_cast<long>(t.size()) - 3) + pion,
        pion + blanks(3) + pion + " " + cb[0] + on + " 1. z jednego stosunku pracy     " + off + cb[1] + on +
            rt::fromBackquote(" 2. z wie`cej nix` jednego stosunku pracy") + off + blanks(43) + pion,
        pion + blanks(3) + pion + " " + cb[2] + on + " 3. z jednego stosunku pracy     " + off + cb[3] + on +
            rt::fromBackquote(" 4. z wie`cej nix` jednego stosunku pracy   ") + off + cb[4] + on +
            rt::fromBackquote(" 5. na podstawie wydatko`w faktycznie") + off + blanks(1) + pion,
        pion + blanks(3) + pion + " " + on + rt::fromBackquote("       podwyx`szone o 25%") + blanks(19) + off + on +
            rt::fromBackquote("podwyx`szone o 25%") + blanks(28) + off + on + "poniesionych udokumentowanych..." + off +
            blanks(1) + pion,
    };
    store(arrayName.empty() ? "lin_dek" : arrayName, first, lines);
}

void writeNoticeSection(int first, const std::string& dzial, const std::string& pozycja, int box) {
    const auto cb = checkBoxes(2, box);
    const std::string pion = rt::varText("zn_pion"), lzd = rt::varText("zn_lzd"), poz = rt::varText("zn_poz");
    const std::string uOn = rt::varText("dev_u_on"), uOff = rt::varText("dev_u_off");
    rt::Value* width = rt::vars().find("szer_dekl");
    // A missing or non-numeric width counts as 0, and the bottom rule then has a single mark after
    // its joint; a width of 120 gives 121.
    const long szer = width && width->isNumber() ? static_cast<long>(width->asNum()) : 0;
    const std::string d = rt::upper852(dzial);
    std::vector<std::string> lines = {
        pion + " " + d + "." + rt::fromBackquote("INFORMACJA DOTYCZA`CA ZGL`OSZENIA IDENTYFIKACYJNEGO") + blanks(50) +
            pion,
        pion + " " + d + ". " + uOn + rt::fromBackquote("(o kto`rym mowa w art. 5 ustawy o zasadach ewidencji") +
            rt::fromBackquote(" i identyfikacji podatniko`w)") + blanks(1) + uOff + pion,
        pion + blanks(3) + pion + " " + rt::trim(pozycja) + ". " +
            rt::fromBackquote("Wraz z niniejszym zeznaniem skl`adane jest zgl`oszenie identyfikacyjne") +
            rt::fromBackquote(" (zaznaczyc` wl`as`ciwy kwadrat)") + pion,
        pion + blanks(3) + pion + blanks(1) + cb[0] + " 1. Tak" + blanks(1) + cb[1] + " 2. Nie" + blanks(1) + pion,
        pion + repeat(poz, 3) + lzd + repeat(poz, szer + 1) + pion,
    };
    store("lin_dek", first, lines);
}

// The option is compared as text, not as a number. Below "1", which includes an empty text, both
// cells are cleared; "6" and anything above it mark both with a bare "@". "1" and "2" go into the
// first cell with their own number, "3" to "5" into the second, numbered from 1 again. For "1" to
// "5" the other cell is left as it was.
void setCostOptionCells(const std::string& koszty, int index) {
    static const rt::VarRef daneVariable("dane");
    rt::Value* found = daneVariable.find();
    rt::Value& dane = found ? *found : rt::vars().get("dane");
    if (!dane.isArray()) throw rt::Error("dane is not an array");
    rt::Array& a = dane.asArray();
    // Each cell is tested on its own: with `index` at the last element the first cell is set and
    // the second is silently dropped.
    auto set = [&a](int cell, const std::string& v) {
        if (cell >= 1 && static_cast<size_t>(cell) <= a.size()) a[static_cast<size_t>(cell) - 1] = rt::Value(v);
    };
    // The number serves only options 3 to 5: "4" gives 4 - 2 = 2, so the second cell gets "@2".
    const int n = static_cast<int>(val(koszty));
    if (koszty < "1") {
        set(index, "");
        set(index + 1, "");
        return;
    }
    const std::string k = koszty > "6" ? std::string("6") : koszty;
    if (k == "6") {
        set(index, "@");
        set(index + 1, "@");
    } else if (k == "1" || k == "2") {
        set(index, "@" + k);
    } else if (k == "3" || k == "4" || k == "5") {
        set(index + 1, "@" + std::to_string(n - 2));
    }
}

}  // namespace declaration
