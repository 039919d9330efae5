// The five catalogues of the algorithm editor as data: the description
// lines by number, the top-menu entries and the box menus with their codes.
// The codes are those under which the form runs of the matching editions
// ask for box amounts: fixed values, never positions to renumber.  Lines
// and box lists that several sets share are written once and joined.

#include <initializer_list>

#include "algorithms/editor/catalogue.h"

namespace algorithms::editor {

namespace {

using Lines = std::map<int, std::string>;

// Later groups override earlier ones line by line.
Lines join(std::initializer_list<const Lines*> groups) {
    Lines out;
    // The groups come as pointers, so the maps are not copied into the argument list; they only
    // have to live until the call returns. Writing through out[n] replaces a text already there
    // and adds one that is not. A number that none of the groups holds is missing from the result,
    // and a box or entry that names it would then have no text.
    for (const Lines* g : groups)
        for (const auto& [n, t] : *g) out[n] = t;
    return out;
}

// The parts are put one after another, and nothing is sorted or checked for repeated codes. The
// order of the arguments is therefore the order of the boxes, and the caller has to join parts
// whose codes differ: kPit4rBoxes ends at code 7 and kPit4rC9 goes on with 8.
std::vector<BoxDef> concat(std::initializer_list<std::vector<BoxDef>> parts) {
    std::vector<BoxDef> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- the sets of 2020 and 2021 ---------------------------------------------------

const Lines kKinds = {
    {61, "Przycho`d podlegaja`cy opodatkowaniu"},
    {62, "Koszty uzyskania przychodu"},
    {63, "Docho`d"},
    {64, "Pobrana (nalex`na) zaliczka na pod. doch."},
    {65, "Pobrany zryczal`towany podatek"},
    {66, "Kwota skl`adek na ubezp.spol`eczne"},
    {67, "Docho`d zwolniony od podatku"},
    {68, "Kwota skl`adek na ubezp.zdrowotne - faktycznie odliczone"},
    {69, "Kwota skl`adek na ubezp.zdr. pobrane i podl. odliczeniu"},
};

// The lines of the E4 sub-positions; the older sets' box menu (10) shows
// the same lines.
const Lines kE4 = {
    {17, "artystycznej, literackiej i pozostal`ej"},
    {18, "okres`lonej w art. 13 pkt 2"},
    {19, "czynnos`ci zwia`zanych z pel`nieniem"},
    {20, "obowia`zko`w spol`ecznych lub"},
    {21, "obywatelskich (art. 13 pkt 5 )"},
    {22, "czynnos`ci biegl`ych i inkasento`w,"},
    {23, "o kto`rych mowa w art. 13 pkt 6"},
    {24, "udzial`y w organach stanowia`cych oso`b"},
    {25, "prawnych (art. 13 pkt 7)"},
    {27, "na podstawie kontraktu menedx`erskiego lub umo`w"},
    {28, "o podobnym charakterze (art.13 pkt 9 ustawy)"},
};
const Lines kE4Current = {
    {115, "umo`w o dziel`o (art. 13 pkt 8)"},
    {116, "z dzial`. polskich arbitro`w uczestnicza`cych"},
    {117, "w procesach arbitrax`owych (art. 13 pkt 4)"},
};

// PIT-4R lines that every set shows.
const Lines kPit4rCommon = {
    {52, "Kwota zaliczek, kto`rych pobo`r zostal` ograniczony"},
    {53, "na podstawie art. 32 ust. 2 ustawy"},
    {54, "Kwota przypadaja`ca do pobrania w zwia`zku z ograniczeniem"},
    {55, "poboru zaliczek w poprzednich miesia`cach dokonanym"},
    {56, "na podstawie art. 32 ust. 2 ustawy"},
    {57, "Kwota dodatkowo pobranego podatku z rozliczenia za "},
    {58, "rok ubiegl`y"},
    {73, "Kwota pobranych zaliczek na podatek doch. od wypl`at"},
    {74, "nalex`n. z tyt. dzial`aln. okres`lonej w art.13 pkt 2 i 4-9"},
    {76, "Zaliczki na podatek doch. obliczone przez pl`atniko`w "},
    {77, "z art.33-35 od dochodo`w wymienionych w tych przepisach"},
};

// Shared by the three sets of 2020 and 2021, while make2019 copies the PIT-8AR lines from it by
// number, so a changed PIT-8AR text reaches 2019 as well. It must not be joined with kOlder,
// because the two use the same low numbers for different texts: 1 is the PIT-4R declaration here
// and the additional PIT-4R amounts there. Number 109, the second line of box E6, is absent and
// has to come from the group of the year.
const Lines kCurrent = {
    {1, "Deklaracja PIT-4R"},
    {100, "Informacja PIT-11"},
    {33, "Deklaracja PIT-8AR "},
    // PIT-4R
    {97, "Zaliczki na podatek doch. art. 31 i art. 42e ust. 1 "},
    {98, "(umowy o prace`)"},
    {99, "Zaliczki na podatek z umowy aktywizacyjnej"},
    // PIT-11
    {2, "Nalex`nos`ci ze stosunku: pracy, sl`ux`bowego,"},
    {3, "spo`l`dzielczego i z pracy nakl`adczej"},
    {4, "Przychody, do kto`rych zastosowano koszty uzyskania"},
    {5, "na podstawie  art.22 ust.9 pkt 3"},
    {6, "Dzial`alnos`c` wykon. osobis`cie art.13 pkt 2, 4-9 ust."},
    {7, "w tym um. o dziel`o, z obow. spol`ecznych lub obywatel."},
    {8, "Przychody na PIT-11 poz.F dot. art.20 ust.1"},
    {9, "Emerytury - renty zagraniczne"},
    {29, "Prawa autorskie i inne prawa, o kto`rych mowa w art.18"},
    {30, "ustawy"},
    {32, "Inne z`ro`dl`a"},
    {101, "Nalex`nos`ci ze stosunku: pracy, sl`ux`bowego,"},
    {102, "spo`l`dzielczego i z pracy nakl`adczej"},
    {103, "do ukon`czenia 26 roku x`ycia"},
    {104, "Przychody, do kto`rych zastosowano koszty uzyskania"},
    {105, "na podstawie  art.22 ust.9 pkt 3. Dotyczy przychodo`w"},
    {106, "do ukon`czenia 26 roku x`ycia."},
    {107, "Nalex`nos`ci z tyt. um. zlecenia (art.13 pkt 8 ustawy)"},
    {108, "Nalex`nos`ci z tyt. um. zlecenia (art.13 pkt 8 ustawy)"},
    {110, "Przychody z tyt. stypendium (art.21 ust.1 pkt 40b ust.)"},
    {111, "Przychody zwolnione z tyt. um. o prace`"},
    {112, "Przychody zwolnione z tyt. um. o zlecen`"},
    {113, "Prawa autorskie, do kto`rych zastosowano koszty"},
    {114, "uzyskania na podstawie  art.22 ust.9 pkt 3"},
    // PIT-8AR
    {34, "Wygrane w konkursach, grach i zakl`adach (art.30,ust.1 pkt 2 ustawy)"},
    {35, "S`wiadczenia otrzymane przez emeryto`w lub rencisto`w be`da`cych byl`ymi"},
    {36, "pracownikami (art.30, ust.1 pkt 4 ustawy)"},
    {37, "S`wiadcz. pienie`x`ne otrzymane przez funkc. sl`ux`b mundur. oraz x`ol`nie."},
    {38, "Jednorazowe odszkodowania za skro`cenie okr. wypowiedzenia x`ol`nierzom"},
    {39, "Nalex`nos`ci oso`b zagranicznych wymienione w art.29 ustawy"},
    {40, "Odsetki od pox`yczek, (z wyja`tkiem, gdy udzielanie pox`yczek "},
    {41, "jest przedmiotem dzial`alnos`ci gosp.), (art.30a ust.1 pkt 1 ustawy)"},
    {43, "Odsetki lub inne przychody, od s`rodko`w pienie`x`nych zgromadzonych na"},
    {44, "Dywidendy i inne przychody z tytul`u udzial`u w zyskach oso`b praw."},
    {45, "Docho`d z tytul`u udzial`u w funduszach kapital`owych"},
    {46, "(art.30a ust.1 pkt 5 ustawy) "},
    {47, "Kwoty wypl`acane po s`mierci czl`onka otwartego fund. emeryt."},
    {48, "Dochody czl`onka prac. fund.emeryt. z tyt. przenies. akcji"},
    {49, "Przychody z tyt. zbycia prawa poboru akcji(art.30a ust.1 pkt8 ustawy"},
    {50, "Inne nalex`nos`ci"},
    {78, "S`wiadcz. otrzym. od banko`w, SKOK-o`w, lub inst. finan. dot. promocji)"},
    {79, "Nalex`nos`ci z tytul`u, o kto`rym mowa w art.13 pkt 2 i 5-9 ustawy z umo`w"},
    {80, "zawartych z os. niebe`da`ca` pracow. pl`atnika(art.30 ust.1 pkt5a ustawy)"},
    {81, "Gromadzenie oszcze`dnos`ci na wie`cej nix` jednym indywid. koncie emeryt."},
    {82, "Kwoty wypl`. z indyw. konta zabezp. emeryt.(art.30 ust.1 pkt14 ustawy)"},
    {83, "Odszkodowania przyznane na podstawie przepiso`w o zakazie konkurencji"},
    {84, "Odprawy lub odszkodowania z tytul`u skro`cenia okresu wypowiedzenia"},
    {85, "umowy o prace` lub umowy o s`wiadczenie usl`ug zarza`dzania"},
    {86, "Odsetki i dyskonto od papiero`w wartos`. (art.30 ust.1 pkt 2 ustawy)"},
    {87, "rach. podatnika lub innych formach oszcze`dzania, przechow. i inwest."},
    {88, "Docho`d z tytul`u umo`w ubezpieczenia, o kto`rych mowa w art.24 ust.15a"},
    {89, "(art.30a ust.1 pkt 5a ustawy)"},
    {90, "Kwoty jednorazowo wypl`acane przez OFE, w zwia`zku ze s`miercia` wspo`l`m."},
    {91, "Kwoty jednorazowo wypl`acane przez ZUS, w zwia`zku ze s`miercia` wspo`l`m."},
    {92, "Docho`d oszcze`dzaja`cego na indywidualnym koncie emeryt. z tyt. zwrotu"},
    {93, "lub cze`s`ciowego zwr.zgromadzonych s`rodko`w(art.30a ust.1 pkt10 ustawy)"},
    {94, "Dochody  uczestnika pracowniczego programu emerytalnego  z tytul`u"},
    {95, "zwrotu zgromadzonych s`rodko`w (art.30a ust.1 pkt 11 ustawy)"},
    {96, "Kwota wypl`aty gwarantowanej (art.30a ust.1 pkt 12 ustawy)"},
};

// PIT-4R box C9, which variant A of 2020 does not have.
const Lines kPit4rC9Lines = {
    {59, "Nadpl`aty z rozliczenia za rok ubiegl`y oraz"},
    {60, "zwrot nadpl`aty w goto`wce z rozliczenia za rok ubiegl`y"},
};

// Where the sets differ in wording.
const Lines k2021 = {
    {109, "do ukon`czenia 26 r.x`."},
    {118, "Nalex`nos`ci z tytul`u praktyk absolwenckich lub"},
    {119, "stax`y uczniowskich"},
    {120, "Nalex`nos`ci z tytul`u praktyk absolwenckich lub"},
    {121, "stax`y uczniowskich otrzymane przez podatnika"},
    {122, "do ukon`czenia 26 roku x`ycia."},
    {123, "Przychody zwolnione z tyt. praktyk abs. lub stax`y ucz. "},
};
const Lines k2020A = {
    {109, "dotyczy przychodo`w do ukon`czenia 26 r.x`."},
    {124, "Docho`d uczestnika pracowniczego planu kapital`owego uzyskany"},
    {125, "w zwia`zku z wypl`ata` na podst. art.98 (art.30a ust.1 pkt 11a)"},
    {126, "Docho`d uczestnika pracowniczego planu kapital`owego z tytul`u wypl`aty"},
    {127, "s`rodko`w, o kto`rych mowa w art.99 ust.1 pkt 2 (art.30a ust.1 pkt 11b)"},
    {128, "Docho`d mal`x`onka lub byl`ego mal`x`onka uczestnika pracowniczego planu"},
    {129, "kapital`owego z tytul`u zwrotu s`rodko`w (art.30a ust.1 pkt 11c)"},
    {130, "Docho`d uczestnika pracowniczego planu kapital`owego z tytul`u"},
    {131, "zwrotu s`rodko`w (art.30a ust.1 pkt 11d)"},
    {132, "Docho`d mal`x`onka lub byl`ego mal`x`onka z tytul`u wypl`aty 75% s`rodko`w"},
    {133, "przekazanych mu w formie wypl`aty transferowej (art.30a ust.1 pkt 11e)"},
    {134, "Docho`d uczest. PPK z tytul`u wypl`aty 75%  s`rodko`w zgromadzonych na"},
    {135, "rach. PPK, przekazanych w formie wypl`. transf. (art.30a ust.1 pkt 11f)"},
};
const Lines k2020 = {
    {102, "spo`l`dzielczego i z pracy nakl`adczej od 01.08.2019r."},
    {106, "od 01.08.2019r. do ukon`czenia 26 roku x`ycia."},
    {109, "dot. przych. od 01.08.2019r. do ukon`czenia 26 r.x`."},
};

const LabelStyle kPit4rStyle{"1.", "", 5};
const LabelStyle kPit11Style{"2.", "", 8};
// The two strings go before and after a box's own label, so box C1 of this form reads "3.C1. ".
// The leading digits of the three styles follow the order of kCurrentEntries, where the codes 40,
// 50 and 60 stand; if the entries were reordered, the styles would have to change with them.
const LabelStyle kPit8arStyle{"3.", ". ", 0};

// clang-format off
const std::vector<BoxDef> kPit4rBoxes = {
    {1, "C1", {97, 98}}, {2, "C2", {76, 77}}, {3, "C3", {73, 74}}, {4, "C4", {99}},
    {5, "C6", {52, 53}}, {6, "C7", {54, 55, 56}}, {7, "C8", {57, 58}},
};
// clang-format on
const std::vector<BoxDef> kPit4rC9 = {{8, "C9", {59, 60}}};

// clang-format off
const std::vector<BoxDef> kPit11Boxes = {
    {51, "E1.1.", {2, 3}},       {52, "E1.2.", {4, 5}},   {53, "E2.1", {101, 102, 103}},
    {54, "E2.2", {104, 105, 106}}, {55, "E3", {9}},       {56, "E4", {6, 7}},
    {57, "E5", {107}},           {58, "E6", {108, 109}},  {59, "E7_1", {29, 30}},
    {60, "E7_2", {113, 114}},
};
// clang-format on
const std::vector<BoxDef> kPit11Tail2020 = {
    {61, "E8", {32}}, {62, "F", {8}}, {63, "G83", {110}}, {64, "G87", {111}}, {65, "G88", {112}},
};
// clang-format off
const std::vector<BoxDef> kPit11Tail2021 = {
    {61, "E8", {118, 119}}, {66, "E9", {120, 121, 122}}, {67, "E10", {32}}, {62, "F", {8}},
    {68, "G89", {110}},     {69, "G93", {111}},          {70, "G94", {112}}, {71, "G95", {123}},
};
// clang-format on

// PIT-8AR boxes C1 to C24: a box's code is the number of its first row.
// clang-format off
const std::vector<BoxDef> kPit8arBoxes = {
    {1, "C1", {39}},        {2, "C2", {34}},        {3, "C3", {35, 36}},    {5, "C4", {37}},
    {6, "C5", {78}},        {7, "C6", {79, 80}},    {9, "C7", {81}},        {10, "C8", {38}},
    {11, "C9", {82}},       {12, "C10", {83}},      {13, "C11", {84, 85}},  {15, "C12", {40, 41}},
    {17, "C13", {86}},      {18, "C14", {43, 87}},  {20, "C15", {44}},      {21, "C16", {45, 46}},
    {23, "C17", {88, 89}},  {25, "C18", {47}},      {26, "C19", {48}},      {27, "C20", {49}},
    {28, "C21", {90}},      {29, "C22", {91}},      {30, "C23", {92, 93}},  {32, "C24", {94, 95}},
};
// clang-format on
const std::vector<BoxDef> kPit8arTail = {{34, "C25", {96}}, {35, "C26", {50}}};
// Variant A shows the same two boxes as C31 and C32, then the boxes of the
// employee capital plans.
// clang-format off
const std::vector<BoxDef> kPit8arTailA = {
    {34, "C31", {96}},       {35, "C32", {50}},       {36, "C25", {124, 125}}, {38, "C26", {126, 127}},
    {40, "C27", {128, 129}}, {42, "C28", {130, 131}}, {44, "C29", {132, 133}}, {46, "C30", {134, 135}},
};
// clang-format on

const std::vector<EntryDef> kCurrentEntries = {{{1}, 40}, {{100}, 50}, {{33}, 60}};

// ---- the sets of 2019 and 2018 -----------------------------------------------------

const Lines kOlder = {
    {1, "Dodatkowe kwoty dla druku PIT-4R"},
    {2, "Nalex`nos`ci ze stosunku pracy"},
    {3, "oraz zasil`ki z ubezpieczenia spol`ecznego"},
    {4, "Przychody, do kto`rych zastosowano koszty"},
    {5, "uzyskania na podstawie  art.22 ust.9 pkt 3"},
    {6, "Nalex`nos`ci z tytul`u czl`onkostwa w rolniczej"},
    {7, "spo`l`dzielni produkcyjnej lub innej spo`l`dzielni"},
    {9, "Emerytury - renty zagraniczne"},
    {10, "Zasil`ki pienie`x`ne z ubezpieczenia"},
    {11, "spol`ecznego wypl`acone przez organ rentowy"},
    {12, "Nalex`nos`ci za prace` przypadaja`ce"},
    {13, "tymczasowo aresztowanym lub skazanym"},
    {14, "S`wiadczenia z Funduszu Pracy oraz FGS`P"},
    {15, "Przychody z niekto`rych rodzajo`w"},
    {16, "samodzielnie wykonywanej dzial`alnos`ci"},
    {26, "umo`w zlecenia i o dziel`o (art. 13 pkt 8)"},
    {29, "Prawa autorskie i inne prawa, o kto`rych"},
    {30, "mowa w art. 18 ustawy"},
    {31, "Nalex`nos`ci wynikaja`ce z umowy aktywizacyjnej"},
    {32, "Inne przychody"},
    {33, "Nalex`nos`ci wynikaja`ce z PIT-8AR"},
    {59, "Zaliczenie nadpl`aty z rozliczenia za rok ubiegl`y"},
    {60, "Zwrot nadpl`aty w goto`wce z rozliczenia za rok ubiegl`y"},
    {75, "Przychody zwolnione od podatku PIT-11"},
};
const Lines k2019 = {{8, "Przychody na PIT-11 poz.F dot. art.20 ust.1"}};
const Lines k2018 = {
    {8, "Przychody na PIT-8C"},
    {34, "Wygrane w konkursach, grach i zakl`adach (art.30,ust.1 pkt 2 ustawy)"},
    {35, "S`wiadczenia otrzymane przez emeryto`w lub rencisto`w be`da`cych byl`ymi"},
    {36, "pracownikami (art. 30, ust. 1 pkt 4 ustawy)"},
    {37, "S`wiadcz. pienie`x`ne otrzymane przez funkc. sl`ux`b mundur. oraz x`ol`nierzy"},
    {38, "Jednorazowe odszkodowania za skro`cenie okresu wypowiedzenia x`ol`nierzom"},
    {39, "Nalex`nos`ci oso`b zagranicznych wymienione w art. 29 ustawy"},
    {40, "Odsetki od pox`yczek, (z wyja`tkiem, gdy udzielanie pox`yczek "},
    {41, "jest przedmiotem dzial`alnos`ci gospodarczej), odsetki i dyskonto "},
    {42, "od papiero`w wartos`ciowych (art. 30a, ust.1 pkt.1 i 2 ustawy)"},
    {43, "Odsetki lub inne przychody, od s`rodko`w pienie`x`nych na rachunku"},
    {44, "Dywidendy i inne przychody z tytul`u udzial`u w zyskach oso`b praw."},
    {45, "Docho`d z tytul`u udzial`u w funduszach kapital`owych"},
    {46, "(art.30a ust.1 pkt 5 ustawy) "},
    {47, "Kwoty wypl`acane po s`mierci czl`onka otwartego fund. emeryt."},
    {48, "Dochody czl`onka prac. fund.emeryt. z tyt. przenies. akcji"},
    {49, "Przychody z tytul`u zbycia prawa poboru akcji (art.30a ust.1 pkt 8 ustawy"},
    {50, "Inne nalex`nos`ci"},
};

// The 15 entries; entry (14) has form code 26 in 2019 and 23 in 2018.
std::vector<EntryDef> olderEntries(int pit8arCode) {
    // The place in this list is the entry's number, and the menu labels repeat it: the tenth
    // entry, {15, 16}, has code 18 and its menu kOlderMenu10 is labelled "10."; the fourteenth
    // takes pit8arCode and its menu is labelled "14.". Inserting an entry would shift those
    // numbers away from the labels. The entries with codes 1, 18 and pit8arCode have a box menu;
    // the others are boxes themselves.
    return {{{1}, 1},       {{2, 3}, 2},    {{4, 5}, 24},   {{6, 7}, 4},        {{8}, 9},
            {{9}, 10},      {{10, 11}, 11}, {{12, 13}, 16}, {{14}, 15},         {{15, 16}, 18},
            {{29, 30}, 20}, {{31}, 21},     {{32}, 22},     {{33}, pit8arCode}, {{75}, 25}};
}

// Box menu (1): the additional PIT-4R amounts; every code is its row.
const BoxMenuDef kOlderMenu1{1,
                             CodeArray::Kody4,
                             {"1.", ". ", 0},
                             {{1, "1", {52, 53}},
                              {3, "2", {54, 55, 56}},
                              {6, "3", {57, 58}},
                              {8, "4", {59}},
                              {9, "5", {60}},
                              {10, "6", {73, 74}},
                              {12, "7", {76, 77}}},
                             11};
// Box menu (10): income from some kinds of personal activity.
const BoxMenuDef kOlderMenu10{18,
                              CodeArray::KodyN,
                              {"10.", ". ", 0},
                              {{1, "1", {17, 18}},
                               {3, "2", {19, 20, 21}},
                               {6, "3", {22, 23}},
                               {8, "4", {24, 25}},
                               {10, "5", {26}},
                               {11, "6", {27, 28}}},
                              0};

// ---- the catalogues ------------------------------------------------------------------

Catalogue make2021() {
    // k2021 supplies what kCurrent lacks for this year's boxes: 109 for E6, 118 to 122 for the
    // traineeship boxes E8 and E9, and 123 for G95. The menus are left empty here and filled in by
    // the next statement.
    Catalogue c{
        "AKT_ALG_21",    "2021", join({&kKinds, &kE4, &kE4Current, &kPit4rCommon, &kPit4rC9Lines, &kCurrent, &k2021}),
        kCurrentEntries, 3,      {}};
    // The first number of each menu is the form code of its entry in kCurrentEntries; the two must
    // stay equal, as nothing else here links them. In the PIT-11 tail of 2021 code 61 is still
    // labelled E8 but now means traineeships. In 2020 it meant other sources, which here are box
    // E10 with code 67. A box code therefore has a meaning only together with its catalogue.
    c.boxMenus = {
        {40, CodeArray::Kody4, kPit4rStyle, concat({kPit4rBoxes, kPit4rC9})},
        {50, CodeArray::Kody11, kPit11Style, concat({kPit11Boxes, kPit11Tail2021})},
        {60, CodeArray::Kody8a, kPit8arStyle, concat({kPit8arBoxes, kPit8arTail})},
    };
    return c;
}

Catalogue make2020A() {
    Catalogue c{"AKT_ALG20A",    "2020 A", join({&kKinds, &kE4, &kE4Current, &kPit4rCommon, &kCurrent, &k2020A}),
                kCurrentEntries, 3,        {}};
    // In kPit8arTailA the boxes run by code and not by label, so C31 and C32 come straight after
    // C24 and before C25. Codes 34 and 35 thus keep the meaning they have in the sets of 2021 and
    // 2020. The capital plan boxes take 36 to 46 in steps of two, since each of them fills two
    // rows.
    c.boxMenus = {
        {40, CodeArray::Kody4, kPit4rStyle, kPit4rBoxes},
        {50, CodeArray::Kody11, kPit11Style, concat({kPit11Boxes, kPit11Tail2020})},
        {60, CodeArray::Kody8a, kPit8arStyle, concat({kPit8arBoxes, kPit8arTailA})},
    };
    return c;
}

Catalogue make2020() {
    Catalogue c{
        "AKT_ALG_20",    "2020", join({&kKinds, &kE4, &kE4Current, &kPit4rCommon, &kPit4rC9Lines, &kCurrent, &k2020}),
        kCurrentEntries, 3,      {}};
    // The PIT-11 menu is that of variant A, while the PIT-4R and PIT-8AR menus are those of 2021.
    // A change to one of the shared box lists shows in several catalogues at once, so a difference
    // for one year belongs in a tail of its own.
    c.boxMenus = {
        {40, CodeArray::Kody4, kPit4rStyle, concat({kPit4rBoxes, kPit4rC9})},
        {50, CodeArray::Kody11, kPit11Style, concat({kPit11Boxes, kPit11Tail2020})},
        {60, CodeArray::Kody8a, kPit8arStyle, concat({kPit8arBoxes, kPit8arTail})},
    };
    return c;
}

Catalogue make2019() {
    // Box menu (14) is the PIT-8AR menu of 2020 under the labels "14.C1. "..
    Lines pit8ar;
    // These 35 numbers are exactly the lines that kPit8arBoxes and kPit8arTail name. They are
    // picked singly because kCurrent as a whole would put its texts over those of kOlder. Number
    // 42 is skipped: kCurrent does not have it, and at() would throw std::out_of_range. A box that
    // brings a new line into those lists needs the number here too, or 2019 would lack the text.
    for (int n : {34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 78, 79,
                  80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96})
        pit8ar[n] = kCurrent.at(n);
    // The argument 26 becomes the form code of the PIT-8AR entry and has to match the first number
    // of the third menu below.
    Catalogue c{"AKT_ALG_19",     "2019", join({&kKinds, &kE4, &kPit4rCommon, &kOlder, &pit8ar, &k2019}),
                olderEntries(26), 17,     {}};
    c.boxMenus = {
        kOlderMenu1, kOlderMenu10, {26, CodeArray::Kody8a, {"14.", ". ", 0}, concat({kPit8arBoxes, kPit8arTail})}};
    return c;
}

Catalogue make2018() {
    Catalogue c{"POP_ALG_18", "2018", join({&kKinds, &kE4, &kPit4rCommon, &kOlder, &k2018}), olderEntries(23), 17, {}};
    // Row 16 is wider than the others and is shown cut to rows 1 to 15.
    c.boxMenus = {kOlderMenu1,
                  kOlderMenu10,
                  {23,
                   CodeArray::Kody8a,
                   {"14.", ". ", 0},
                   {{1, "1", {34}},
                    {2, "2", {35, 36}},
                    {3, "3", {37}},
                    {5, "4", {38}},
                    {6, "5", {39}},
                    {7, "6", {40, 41, 42}},
                    {10, "7", {43}},
                    {11, "8", {44}},
                    {12, "9", {45, 46}},
                    {14, "10", {47}},
                    {15, "11", {48}},
                    {16, "12", {49}},
                    {17, "13", {50}}},
                   15}};
    return c;
}

}  // namespace

const std::vector<const Catalogue*>& catalogues() {
    // Built at the first call and kept until the program ends, so pointers handed out stay valid.
    // The build reads the tables at the top of this file, which are set up during static
    // initialisation; a call from another file's static initialiser could come before that and
    // find them not yet constructed.
    static const Catalogue c21 = make2021(), c20a = make2020A(), c20 = make2020(), c19 = make2019(), c18 = make2018();
    static const std::vector<const Catalogue*> all = {&c21, &c20a, &c20, &c19, &c18};
    return all;
}

}  // namespace algorithms::editor
