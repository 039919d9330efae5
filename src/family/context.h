#pragma once
// The family's working context: which enterprise and plant the user works
// on, where its data live, the working date and the printer settings.
//
// The configuration is the family's INI file "VOVOR.INI" in its fixed
// directory "C:\SYS_TOR"; drive C: is the root directory the program is
// started on (`--root DIR`).  Its sections:
//
//   [Default]   SYSTEM      the installed system directory (PRZEDS.DBF and
//                           the other shared tables; enterprise data,
//                           its plants' ZAKLAD.DBF included, in its
//                           folder PRZEDS\<code>\)
//   [TORVELA]   PRZEDS, ZAKLAD          enterprise and plant codes
//               DATA                    working date, YYYY-MM-DD; empty:
//                                       today
//               KAV_ALFA                T: employees in alphabetical order
//               ZAGLARCH, MAIN_CONST, KAVHEADER
//               P_LPT, P_GRAF, P_10_CALI
//               DEV_B_ON ... DEV_S_OFF  control sequences as decimal byte
//                                       codes separated by commas
//
// INI_FIRM reads it and sets the context's variables by name (`kav_data`,
// `p_przds`, `p_zkld`, `_path_spec`, `_path_vovor`, the printer settings,
// `kav_alfa`, `zaglarch`, `main_const`, `kavheader`, the key codes) and
// makes the enterprise directory the current directory, so that the
// relative folder "SPEC\" is `_path_spec`.

#include <map>
#include <string>

#include "rt/ini.h"
#include "rt/status.h"
#include "rt/value.h"

namespace family {

struct WorkingContext {
    std::string systemDir;      // DOS, ends in "\"
    std::string enterpriseDir;  // `_path_vovor`, ends in "\"
    std::string specDir;        // `_path_spec`, ends in "\"
    std::string przeds;         // `p_przds`
    std::string zaklad;         // `p_zkld`
    rt::Date workDate;          // `kav_data`
    bool alfa = false;          // `kav_alfa`
    int zaglarch = 24;
    int mainConst = 12;
    std::string kavheader;
    int lpt = 10;                            // `p_lpt`; 10 is the Windows printer
    bool graf = true;                        // `p_graf`
    bool cali10 = false;                     // `p_10_cali`
    std::map<std::string, std::string> dev;  // "DEV_B_ON" -> bytes
};

// The fixed directory of the family's INI files.
inline constexpr const char* kIniDir = "C:\\SYS_TOR";
inline constexpr const char* kIniFile = "C:\\SYS_TOR\\VOVOR.INI";

// Maps drive C: to the host directory `hostRoot` (the `--root` directory)
// and makes it the current drive.  Call before INI_FIRM.
void setFamilyRoot(const std::string& hostRoot);

// The INI reader of the configuration (rt/ini.h).
using rt::IniData;
using rt::parseIni;

// Reads the configuration into `ctx`.  A failure holds the message to show
// (stored notation of Polish letters): a missing or damaged file, a value
// that is not valid, a data directory that is not there, the enterprise's
// plants kept in the system directory rather than its folder.  Nothing is
// changed in the variables.
rt::Status loadContext(WorkingContext& ctx, rt::Date today);

// Sets the context's variables by name from `ctx`, hides deleted records
// (the table engine's deleted setting) and makes the enterprise directory
// current.
void applyContext(const WorkingContext& ctx);

// INI_FIRM: loadContext with today's date, then applyContext; on a failure
// the context is left as it was.
rt::Status iniFirm();
// The context INI_FIRM set last (empty before).
const WorkingContext& currentContext();

// FILE_SIEC: whether the data are on a network drive; the stand-in works
// on local files, so false.
bool onNetworkDrive();

}  // namespace family
