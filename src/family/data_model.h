#pragma once
// The family's data set as this stand-in lays it out: every table the
// system opens by logical name, its file, alias, fields and orders.
//
// Where the tables live (the directories come from the working context):
//   system directory      PRZEDS, PODATNIK, WLASNOSC, SKARBOWY, SL_KRAJ,
//                         SLOWNIK, STATUS, FUN_TABL
//   enterprise directory  ZAKLAD (the enterprise's own plants), MAIN,
//                         MAIN_2, MIRTMAIN, ARCHIW, DANE_WE, DANEPLAC
//   its SPEC directory    ALGORYTM, ARCH_ALG  (`_path_spec`)
//
// The supplement installer converts an enterprise's tables only where its
// folder PRZEDS\<code>\ holds ZAKLAD.DBF, so each enterprise keeps its
// plants there and the system directory holds none (a data set laid out
// with ZAKLAD.DBF in the system directory is refused at the start).

#include <string>
#include <string_view>
#include <vector>

#include "db/dbf_structure.h"

namespace family {

enum class Location { System, Enterprise, Spec };

struct OrderDef {
    std::string tag;   // the order's name: the index file's base name, as
                       // the table engine names orders ("SKROT", "NR_PSEUDO")
    std::string file;  // index file name, without directory
    std::string key;   // key expression
};

struct TableDef {
    std::string logical;  // upper case, as callers name it
    std::string file;     // data file name ("MAIN.DBF")
    std::string alias;    // lower case; SLOWNIK is `sl`
    Location location = Location::Enterprise;
    std::vector<db::FieldDef> fields;
    std::vector<OrderDef> orders;  // order 1 first
};

// Every table of the data set.
const std::vector<TableDef>& tableDefs();
// The table of a logical name (any case, blanks around ignored); nullptr
// when the data set has no such table.
const TableDef* findTable(std::string_view logical);

// Months of payroll archive that one ARCHIW record carries (`zaglarch`).
constexpr int kArchiveMonths = 24;
// The register's own fields of MAIN; the fields after them belong to the
// enterprise (`main_const`).
constexpr int kMainConst = 12;

}  // namespace family
