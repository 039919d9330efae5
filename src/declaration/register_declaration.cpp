/*
 * Binds the declaration services to the names under which they are called, each through a small
 * lambda that turns the loosely typed argument list into the parameters of a C++ function. The
 * readers txt, num and logical put a default in place of an argument that is missing or of another
 * type, so a wrong type is not reported here. Services that hand something back write through
 * a.ref or get the whole list; the others return their result or an empty value.
 */
#include "declaration/register_declaration.h"

#include <string>

#include "declaration/boxed_entry.h"
#include "declaration/cost_sections.h"
#include "declaration/data_checks.h"
#include "declaration/declaration_file_names.h"
#include "declaration/declaration_writer.h"
#include "declaration/justification_print.h"
#include "declaration/payment_data.h"
#include "declaration/printing_origin.h"
#include "declaration/service_helpers.h"
#include "declaration/tree_helpers.h"
#include "rt/text.h"

namespace declaration {

namespace {

using namespace declaration;

// The type is tested before the value is read, so a number passed where a text is expected gives
// the default and is not converted.
std::string txt(const rt::Args& a, size_t i, const std::string& def = {}) {
    return a.passed(i) && a[i].isText() ? a[i].asText() : def;
}
double num(const rt::Args& a, size_t i, double def = 0) { return a.passed(i) && a[i].isNumber() ? a[i].asNum() : def; }
bool logical(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isLogical() && a[i].asBool(); }
// A number or a text as the print lines write it: trimmed, whole numbers
// without decimals.
std::string numOrText(const rt::Args& a, size_t i) {
    // A number 12 and a text " 12 " both give "12"; a missing argument gives an empty text.
    if (a.passed(i) && a[i].isNumber()) return numText(a[i].asNum());
    return rt::trim(txt(a, i));
}

}  // namespace

void registerDeclarationServices(rt::Functions& f) {
    f.add("EDEKL", [](rt::Args& a) -> rt::Value { return writeDeclarationFileOfType(txt(a, 0), num(a, 1)); });
    f.add("EDFNAME", [](rt::Args& a) -> rt::Value {
        return fileNameOfType(txt(a, 0), logical(a, 1), txt(a, 2), txt(a, 3), txt(a, 4));
    });
    // KAT_ROK(nRok, @cKatRok[, cKatRoz])
    f.add("KAT_ROK", [](rt::Args& a) -> rt::Value {
        std::string dir;
        bool ok = makeYearDirectory(num(a, 0), dir, txt(a, 2));
        // The directory text is written back whether or not the call succeeded, so a caller must
        // go by the returned logical and not by the variable having changed.
        if (a.size() > 1) a.ref(1) = rt::Value(dir);
        return ok;
    });

    f.add("VA_ADDNODE", [](rt::Args& a) -> rt::Value { return vaAddNode(txt(a, 0)); });
    f.add("VA_ADDELEM", [](rt::Args& a) -> rt::Value {
        // Left out, the length is -1 and the last flag false, so the element is wrapped in a node
        // of its own name.
        return vaAddElem(txt(a, 0), a[1], static_cast<int>(num(a, 2, -1)), logical(a, 3));
    });
    f.add("VA_PARENTNODE", [](rt::Args&) -> rt::Value { return vaParentNode(); });

    f.add("SPRDANEDODEKL", [](rt::Args& a) -> rt::Value {
        // The casts to int drop a fraction: 2.9 is taken as 2.
        return checkDeclarationCells(static_cast<int>(num(a, 0)), static_cast<int>(num(a, 1)), a[2],
                                     exceptionList(a[3]), txt(a, 4), txt(a, 5));
    });
    f.add("SPRDANEADR", [](rt::Args& a) -> rt::Value {
        return checkAddressCells(static_cast<int>(num(a, 0)), static_cast<int>(num(a, 1)), static_cast<int>(num(a, 2)),
                                 static_cast<int>(num(a, 3)), a[4], exceptionList(a[5]), txt(a, 6));
    });

    // EDPARDEKL(title, labels, @values[, pictures[, valids[, choices]]])
    f.add("EDPARDEKL", [](rt::Args& a) -> rt::Value {
        // Stands in when the third argument is missing: the editor still has something to work on,
        // and what is entered is lost on return.
        rt::Value scratch;
        rt::Value& values = a.size() > 2 ? a.ref(2) : scratch;
        return editBoxedValues(txt(a, 0), a[1], values, a[3], a[4], a[5]);
    });

    f.add("UZASKOR", [](rt::Args& a) -> rt::Value {
        printEmployeeJustification(txt(a, 0), txt(a, 1), txt(a, 2), a[3]);
        return true;
    });
    f.add("UZASKOR1", [](rt::Args& a) -> rt::Value {
        printPayerJustification(txt(a, 0), txt(a, 1), a[2]);
        return true;
    });

    f.add("DEKL_PAR", [](rt::Args& a) -> rt::Value {
        // The whole list is handed on, because the editor writes accepted fields back into it and
        // tells its layout from which arguments were passed.
        editPaymentData(a);
        return rt::Value();
    });

    f.add("KOSZTY", [](rt::Args& a) -> rt::Value {
        // The fifth argument counts as 1 when it is not given, unlike the first, which falls back
        // to 0.
        writeCostSection(static_cast<int>(num(a, 0)), txt(a, 1), numOrText(a, 2), numOrText(a, 3),
                         static_cast<int>(num(a, 4, 1)), txt(a, 5));
        return rt::Value();
    });
    f.add("INFO_ZGLOSZ", [](rt::Args& a) -> rt::Value {
        writeNoticeSection(static_cast<int>(num(a, 0)), txt(a, 1), numOrText(a, 2), static_cast<int>(num(a, 3)));
        return rt::Value();
    });
    f.add("KOSZTPRZTAB", [](rt::Args& a) -> rt::Value {
        setCostOptionCells(txt(a, 0), static_cast<int>(num(a, 1)));
        return rt::Value();
    });

    f.add("_USTAL_PUNKT", [](rt::Args& a) -> rt::Value {
        editPrintOrigin(a[0]);
        return rt::Value();
    });
}

}  // namespace declaration
