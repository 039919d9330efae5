// form_outputs_data: the demo data set for scripts/form_outputs.py, with
// the printing parameters a run needs saved in the first enterprise.
//
//   form_outputs_data [--archived-year YEAR] [--variant | --variant-company] DIR
//                     [NAME=NUMBER | NAME="TEXT"] ...
//
// The options may stand before the directory or after it.  A value in
// double quotes is saved as a text, anything else as a number.
// --archived-year makes the demo's archive close with that year (its
// working date in January after it), for a form filed for another year.
// --variant makes the variant of the compares: the plants' second name
// lines, the first enterprise a natural person's business and two more
// taxpayers abroad; --variant-company the same with the enterprise left a
// company, whose long name the forms then make.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_data/demo_data.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/memfile.h"

#include "../common/command_line.h"

int main(int argc, char** argv) {
    const char* const usage =
        "usage: form_outputs_data [--archived-year YEAR] [--variant | --variant-company] DIR\n"
        "                         [NAME=NUMBER | NAME=\"TEXT\"] ...\n"
        "Makes the demo data set in DIR with these printing parameters saved in its first enterprise\n"
        "(the options before DIR or after it);\n"
        "with --archived-year its payroll and working date moved so that its archive closes with YEAR;\n"
        "with --variant the variant data set: the plants' names in two lines, the first enterprise\n"
        "a natural person's business and two more taxpayers abroad; with --variant-company the same\n"
        "with the first enterprise a company.\n";
    if (tools::helpAsked(argc, argv, usage)) return 0;
    family::DemoOptions options;
    bool variantGiven = false;
    // The options before the directory or after it, among the parameters.
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (!tools::looksLikeOption(argv[i])) {
            rest.push_back(option);
        } else if (option == "--archived-year") {
            if (i + 1 >= argc)
                return tools::badCommandLine("form_outputs_data", "no year after --archived-year", usage);
            char* end = nullptr;
            const char* text = argv[++i];
            const long year = std::strtol(text, &end, 10);
            if (!end || *end || year < 1990 || year > 2100)
                return tools::badCommandLine("form_outputs_data", std::string("not a year: ") + text, usage);
            options.archivedYear = static_cast<int>(year);
        } else if (option == "--variant" || option == "--variant-company") {
            if (variantGiven) return tools::badCommandLine("form_outputs_data", "one variant only", usage);
            variantGiven = true;
            options.secondNameLines = true;
            options.moreTaxpayersAbroad = true;
            options.naturalPersonPayer = option == "--variant";
        } else {
            return tools::unknownOption("form_outputs_data", argv[i], usage);
        }
    }
    if (rest.empty()) return tools::badCommandLine("form_outputs_data", "no directory", usage);
    // Taken from the directory the tool starts in: making the data set
    // moves the current directory into it.
    const std::string dir = std::filesystem::absolute(rest.front()).string();
    std::vector<rt::SavedVariable> vars;
    for (size_t i = 1; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        size_t eq = a.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "form_outputs_data: not NAME=VALUE: %s\n", a.c_str());
            return 2;
        }
        std::string value = a.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            vars.push_back({a.substr(0, eq), rt::Value(value.substr(1, value.size() - 2))});
        else vars.push_back({a.substr(0, eq), rt::Value(std::strtod(value.c_str(), nullptr))});
    }
    std::string err = family::makeDemo(dir, options);
    if (!err.empty()) {
        std::fprintf(stderr, "form_outputs_data: %s\n", err.c_str());
        return 1;
    }
    try {
        if (!vars.empty()) rt::writeSavedVariablesFile(dir + "/VOVOR/PRZEDS/0001/SPEC/vevevez.plt", vars);
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "form_outputs_data: %s\n", rt::cp852ToUtf8(e.what()).c_str());
        return 1;
    }
    return 0;
}
