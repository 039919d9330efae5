// The closing words of every stop of an installation.

#include "installer/refusal.h"

#include "installer/installer.h"

namespace installer {

namespace {

// The colours of an error box; the clerk's own "Nie" is told in those of
// information.
constexpr int kErrorColours = 37;

std::vector<std::string> closingLines(Closing closing) {
    const char* const stops = "Instalacja zostanie przerwana.";
    switch (closing) {
        case Closing::Stopped: return {stops};
        case Closing::NothingChanged: return {"W systemie niczego nie zmieniono.", stops};
        case Closing::ScriptCannotRun: return {"Skryptu nie mox`na wykonac`: w systemie niczego nie zmieniono.", stops};
        case Closing::SystemCannotTakeIt:
            return {"Instalacji nie mox`na wykonac`: w systemie niczego nie zmieniono.", stops};
        case Closing::Declined: return {"Instalacji nie wykonano: w systemie niczego nie zmieniono."};
        case Closing::NothingInstalled: return {std::string("Niczego nie zainstalowano. ") + stops};
    }
    return {stops};
}

}  // namespace

void tell(const Refusal& refusal) {
    std::vector<std::string> told = refusal.lines;
    const std::vector<std::string> closing = closingLines(refusal.closing);
    told.insert(told.end(), closing.begin(), closing.end());
    message(told, refusal.closing == Closing::Declined ? 0 : kErrorColours);
}

}  // namespace installer
