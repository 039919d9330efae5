// Every function of the console library is reachable by name, as the
// installer's script expressions call them.

#include "fixture.h"

namespace {

TEST(ConsoleRegistry, EveryFunctionIsReachableByName) {
    rt::Functions f;
    script_library::registerScriptLibrary(f);
    const char* const names[] = {
        // palettes and colour sets, colour codec, desktop and screen mode
        "K_ZMIEN_PALETE", "K_DAJ_PALETE", "K_SET_ZESTAW", "K_SET_KOLOR", "K_NORM", "K_NORM_", "K_SPEC_MEN", "K_BOLD",
        "K_INV", "K_DAJ_RAMKI", "K_DAJ_CIEN", "KOLOR", "BIALOCZARNA", "K_KODUJ_KOL", "K_DEKODUJ_KOL", "K_SPRAWDZ",
        "K_D_SPRAWDZ", "K_KOL", "K_CLEAR", "K_CIEN", "NOWY_GEN", "STARY_GEN", "CZY_NOWY", "KODY_RAMEK", "K_DAJ_NOWE",
        // windows, boxes, progress
        "ROZWIN", "ZWIN", "KOM", "_ALERT", "DECYZJA", "SZUK_ACHOICE", "SRODOWISKO", "INITDBASE", "GODBASE",
        "INITPROGRES", "GOPROGRES",
        // saved variables, copy, codec
        "READ_MEM", "WRITE_MEM", "FMEMORXPF", "COPYFILE", "A_KODUJ", "A_DEKODUJ",
        // tables and expressions
        "DBOPEN", "DBLOCATE", "DBINDEX", "DBCLOSE", "_P", "_DB_REPL", "_SAY", "_DB_ZAP", "_DB_PACK", "_CLR_SCR",
        "_PRINT", "_SET_ORDER", "_SET_INDEX", "_ASCAN", "SETFILTER", "CLOSE_IND",
        // conversions, files and directories
        "STOD", "POR_STR", "E_INT", "DZIES2TAB", "BIC_I2UL", "DIRNAME", "DISKNAME", "ISDIR", "N_ISDIR", "E_SETFATTR",
        "E_SETFDATI",
        // line files and INI
        "READ_LINE", "FILE2ARRAY", "ARRAY2FILE", "ASCAN_EXACT", "_KAT_INI", "XCZYTPARAM", "CZYTZMSR", "XGETENV",
        // records and cipher
        "READ_REKORD", "WRITE_REKORD", "ZASZYFR", "SZYFR"};
    for (const char* n : names) EXPECT_TRUE(f.exists(n)) << n;
}

}  // namespace
