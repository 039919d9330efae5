#pragma once
// The box keys of the PIT-11 of edition 27, shared by the benchmarks so that
// their engine figures compare.

#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

// The keys that the PIT-11 of editions 25 to 27 reads for each employee,
// in its order: income, the older exempt-income key, costs, exempt
// income, advances, the seven E4 advance sub-keys again where the grosze
// test looks at them, contributions.  The run asks the engine for each key
// once (bench_forms drops the repeats); bench_engine asks the list as it
// stands, for KWOTA and for the bare seeks alike.  The breakdown of row F
// is asked on its own.
inline std::vector<std::string> pit11Keys() {
    const char* subCodes[] = {"1", "67", "3", "6", "8", "66", "11"};
    auto key = [](std::string k) {
        k.resize(7, ' ');
        return k;
    };
    auto e4 = [&](char kind) {
        std::vector<std::string> v;
        for (const char* s : subCodes) v.push_back(key(std::string("5056") + s + kind));
        return v;
    };
    std::vector<std::string> keys;
    auto add = [&](std::initializer_list<const char*> ks) {
        for (const char* k : ks) keys.push_back(key(k));
    };
    auto addAll = [&](const std::vector<std::string>& ks) { keys.insert(keys.end(), ks.begin(), ks.end()); };
    add({"50511", "50521", "50531", "50541", "50551"});
    addAll(e4('1'));
    add({"50571", "50581", "50591", "50601", "50611"});
    keys.push_back("251  ");
    add({"50631", "50641", "50651"});
    add({"50512", "50522", "50532", "50542"});
    addAll(e4('2'));
    add({"50572", "50582", "50602", "50612"});
    add({"50517", "50537", "50557", "50617"});
    add({"50514", "50534", "50554"});
    addAll(e4('4'));
    add({"50574", "50584", "50594", "50614"});
    addAll(e4('4'));
    add({"50516"});
    addAll(e4('6'));
    add({"50576", "50596", "50616", "50536", "50586", "50646", "50656", "50519"});
    addAll(e4('9'));
    add({"50579", "50599", "50619", "50539", "50589", "50649", "50659"});
    return keys;
}

// The keys that the PIT-11 of editions 23 and 24 reads for each
// employee, in its order: incomes, costs, exempt incomes, advances, the
// five row-7 advances again where the grosze test looks at them,
// contributions, the exempt income (the run asks each once, as above).  Edition 24's row F breakdown (" 91  ") is asked
// on its own.
inline std::vector<std::string> pit11OlderKeys() {
    const char* row7[] = {"181", "186", "1810", "188", "1811"};
    auto key = [](std::string k) {
        k.resize(5, ' ');
        return k;
    };
    std::vector<std::string> keys;
    auto add = [&](std::initializer_list<const char*> ks) {
        for (const char* k : ks) keys.push_back(k);
    };
    auto addRow7 = [&](char kind) {
        for (const char* c : row7) keys.push_back(key(std::string(c) + kind));
    };
    add({" 21  ", "241  ", " 41  ", "101  ", "161  ", "151  "});
    addRow7('1');
    add({"1831 ", "201  ", "211  ", "221  ", " 22  ", "242  "});
    addRow7('2');
    add({"1832 ", "202  ", "212  ", " 27  ", "107  ", "227  ", " 24  ", " 44  ", "104  ", "164  ", "154  "});
    addRow7('4');
    add({"1834 ", "204  ", "214  ", "224  "});
    addRow7('4');
    for (char kind : {'6', '9'})
        for (const char* c :
             {" 2", " 4", "10", "16", "15", "181", "186", "1810", "183", "188", "1811", "20", "21", "22"})
            keys.push_back(key(std::string(c) + kind));
    add({"251  "});
    return keys;
}

}  // namespace bench
