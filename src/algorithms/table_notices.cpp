/*
 * Decides which rows and boxes of the algorithm table deserve a notice and words it for the clerk.
 * Lines made for single rows or boxes go to runNoticeLines, which puts the heading before them and
 * the advice after them. The keys of boxes read month by month sit in one set shared by the whole
 * program; they must be registered before readMonthByMonth is asked, as an unknown key simply
 * gives false.
 */
#include "algorithms/table_notices.h"

#include <set>

#include "rt/text.h"

namespace algorithms {

namespace {

std::string boxNamed(std::string_view key, std::string_view label = {}) {
    return "Pozycja " + rt::trim(key) + (label.empty() ? std::string() : " (" + std::string(label) + ")") + ": ";
}

// Created at the first call, so keys can be added at any point of the start; a repeated key is
// kept once.
std::set<std::string, std::less<>>& monthByMonthKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

}  // namespace

const char* const kTableNoticeHeading = "Algorytmy podatkowe licza` niekto`re wiersze inaczej, nix` je zapisano:";

std::optional<std::string> rowNotice(const AlgorithmRow& row, ItemNames* names, std::string_view label) {
    if (!row.isNumber()) return std::nullopt;
    const std::string digits = rt::trim(row.sLubL);
    // The sign is tested before the code, so a row with both peculiarities gets only the notice
    // about its sign.
    if (rt::trim(row.znak) == "-")
        return boxNamed(row.pozycja, label) + "liczba " + digits +
               " ze znakiem - jest dodawana, bo liczbe` algorytm zawsze dodaje; odja`c` mox`na skl`adnik "
               "pl`acowy ze znakiem -.";
    if (rt::trim(row.kod).empty() || !names) return std::nullopt;
    const std::string name = names->nameOf(row.kod);
    if (name.empty()) return std::nullopt;
    return boxNamed(row.pozycja, label) + "wpis " + digits +
           " liczony jako liczba, choc` wiersz wskazuje tex` skl`adnik pl`acowy o kodzie " + rt::trim(row.kod) + ": " +
           name + ".";
}

bool startInDifferentMonths(const std::vector<AlgorithmRow>& rows) {
    // With no rows the loop never runs, so front() is not called on an empty vector.
    for (const AlgorithmRow& r : rows)
        if (r.firstPosition() != rows.front().firstPosition()) return true;
    return false;
}

std::string monthByMonthNotice(std::string_view key) {
    return boxNamed(key) +
           "okresy jej skl`adniko`w zaczynaja` sie` w ro`x`nych miesia`cach; kwoty miesie`czne kax`dego "
           "skl`adnika sa` wpisywane od stycznia, od pierwszego miesia`ca okresu kax`dego skl`adnika "
           "(skl`adnik od lipca trafia w styczen`).";
}

std::vector<std::string> runNoticeLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out = {kTableNoticeHeading};
    out.insert(out.end(), lines.begin(), lines.end());
    out.push_back(
        "Kwoty policzono jak dotychczas; wiersze mox`na poprawic` w opcji Algorytmy podatkowe >> Edycja "
        "algorytmo`w.");
    return out;
}

void addMonthByMonthKey(std::string_view key) { monthByMonthKeys().emplace(key); }

bool readMonthByMonth(std::string_view pozycja) {
    for (const std::string& key : monthByMonthKeys())
        if (keyMatches(pozycja, key)) return true;
    return false;
}

}  // namespace algorithms
