/*
 * Publishes each print character as a one-character text variable, from a fixed table of variable
 * name, graphic byte and plain substitute. A later call overwrites the same variables, so the last
 * flag passed decides what the prints draw. Removing dashes from a NIP is a separate helper that
 * uses none of this.
 */
#include "shell/params/box_chars.h"

#include "rt/vars.h"

namespace shell::params {

const std::vector<BoxChar>& boxChars() {
    static const std::vector<BoxChar> t{
        {"zn_pd1", 0xCC, '|'},   {"zn_pd2", 0xB9, '|'},   {"zn_lg", 0xD1, '='},    {"zn_lzg", 0xC2, '-'},
        {"zn_lzd", 0xC1, '-'},   {"zn_ld", 0xCF, '='},    {"zn_l1", 0xC5, '+'},    {"zn_l2", 0xD8, '+'},
        {"zn_poz2", 0xCD, '='},  {"zn_poz1", 0xC4, '-'},  {"zn_pion", 0xB3, '|'},  {"zn_rlg", 0xC9, '/'},
        {"zn_rlz", 0xDA, '/'},   {"zn_rpg", 0xBB, '\\'},  {"zn_rpz1", 0xBF, '\\'}, {"zn_rld", 0xC8, '\\'},
        {"zn_rlz2", 0xC0, '\\'}, {"zn_rpd", 0xBC, '/'},   {"zn_rpz", 0xD9, '/'},   {"zn_pocz0", 0xBA, '|'},
        {"zn_pocz1", 0xC7, '|'}, {"zn_pocz2", 0xC6, '|'}, {"zn_kon1", 0xB6, '|'},  {"zn_kon2", 0xB5, '|'},
        {"zn_dz1", 0xB4, '|'},   {"zn_dz2", 0xC3, '|'},   {"zn_lgr", 0xD5, '='},   {"zn_pgr", 0xB8, '='},
        {"zn_ldr", 0xD4, '='},   {"zn_pdr", 0xBE, '='},
    };
    return t;
}

void setBoxChars(bool graf) {
    auto& v = rt::vars();
    for (const BoxChar& c : boxChars()) {
        // The cast keeps the bits where char is signed, so 0xCC goes into the text as that very
        // byte.
        std::string ch(1, graf ? static_cast<char>(c.graf) : c.plain);
        // The prints read these after this call returns: a name nobody
        // declared yet becomes public, not a private that goes with us.
        if (rt::Value* p = v.find(c.name)) *p = rt::Value(ch);
        else v.declarePublic(c.name, rt::Value(ch));
    }
}

std::string nipWithoutDashes(std::string_view nip) {
    std::string out;
    out.reserve(nip.size());
    // Only dashes go, blanks and letters stay: "12-3 4" gives "123 4".
    for (char c : nip)
        if (c != '-') out.push_back(c);
    return out;
}

}  // namespace shell::params
