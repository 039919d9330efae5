#pragma once
// The box keys of the PIT-11 of edition 27, shared by the benchmarks so that
// their engine figures compare.

#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

// The keys that the PIT-11 run of editions 25 to 27 asks for each employee,
// in its order: income, the older exempt-income key, costs, exempt
// income, advances, the seven E4 advance sub-keys again for the grosze
// test, contributions.  The breakdown of row F is asked on its own.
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

}  // namespace bench
