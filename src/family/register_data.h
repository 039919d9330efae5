#pragma once
// The data side of the family's libraries, registered by name for the
// callers that reach them so (expressions, the menu, the system's code
// written against the family's names).

#include "rt/functions.h"

namespace family {

// INI_FIRM, FILE_SIEC, INICJUJ, DANEPLAC, POB_RC_AR, POB_AR, _OPEN,
// _OPEN_SET, _CLOSE_SET, _BASE_EXIST, _APPE_BLAN, _REC_LOCK, REINDEKS,
// INIT_FUN_TABL, REL_FUN_TABL, OBLICZ_FT, CHG_SKL, SPOLKA, _TSTATUS,
// FIND_REC_SL, DAJ_NIP, VPESEL, VNIP, E_INT, DAJ_GROSZE, LICZ_ZAOKR,
// E_TRANSFOR, _PRZESUN, ROWNAJ_L, CENTR, STRZER, CZYSC_TEXT, SPRAWDZ_KAT,
// LONG_COPY; the INI writer (ini_writer.h) and the export folders
// (export_folder.h).
void registerFamilyData(rt::Functions& f);

}  // namespace family
