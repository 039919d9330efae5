// A small program on the screen layer: a framed form with three input
// fields and a pick list.  The terminal test drives it through tmux; with
// --keys/--screen it runs headless.  The values entered are written to the
// file named by the first argument.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "rt/codepage.h"
#include "rt/error.h"
#include "tui/keyboard.h"
#include "tui/pick.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/start.h"

#include "../common/command_line.h"

int main(int argc, char** argv) {
    const char* const usage = "usage: tui_demo [--keys FILE --screen FILE] [OUT]\n";
    if (tools::helpAsked(argc, argv, usage)) return 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--keys" || a == "--screen") ++i;
        else if (a.rfind("--keys=", 0) != 0 && a.rfind("--screen=", 0) != 0 && tools::looksLikeOption(argv[i]))
            return tools::unknownOption("tui_demo", argv[i], usage);
    }
    try {
        auto session = tui::start(argc, argv);
        tui::Screen& s = tui::screen();
        s.setColour("W+/B,N/W,,,GR+/B");
        s.clear();
        s.say(0, 2, rt::utf8ToCp852("Demo ekranu: zażółć gęślą jaźń"));
        s.box(2, 10, 8, 60, tui::kFrameDouble, s.attrOf(tui::Standard));
        rt::Value name(std::string(20, ' ')), amount(0.0), code("      ");
        tui::GetList gets;
        auto g1 = tui::Get::bind(0, 0, name, "name", "@!");
        auto g2 = tui::Get::bind(0, 0, amount, "amount", "999 999 999.99");
        auto g3 = tui::Get::bind(0, 0, code, "code", "99-999");
        tui::sayGet(3, 12, "Nazwisko:", g1);
        tui::sayGet(4, 12, "Kwota:   ", g2);
        tui::sayGet(5, 12, "Kod:     ", g3);
        tui::readModal(tui::pendingGets());
        int esc = tui::lastKey() == 27;
        tui::clearGets();

        tui::PickList l;
        l.top = 12;
        l.left = 12;
        l.bottom = 14;
        l.right = 30;
        l.items = {"Pierwszy", "  (nie do wyboru)", rt::utf8ToCp852("Trzeci żółty")};
        l.selectable = {true, false, true};
        s.say(11, 12, "Wybierz:");
        int choice = tui::pick(l);
        // The codes of the keys pressed, up to Esc: the terminal test checks
        // how the terminal's keys arrive.
        s.say(16, 12, "Klawisze (Esc konczy):");
        std::string codes;
        for (int k = tui::waitKey(); k != 27; k = tui::waitKey()) {
            codes += std::to_string(k) + ',';
            s.say(17, 12, codes);
        }

        if (argc > 1) {
            std::ofstream out(argv[1]);
            out << rt::cp852ToUtf8(name.asText()) << '|' << amount.asNum() << '|' << code.asText() << '|' << choice
                << '|' << esc << '|' << codes << '\n';
        }
        return 0;
    } catch (const rt::Error& e) {
        tui::shutdown();
        std::cerr << "tui_demo: " << e.what() << '\n';
        return 2;
    }
}
