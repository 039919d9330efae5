/*
 * Shared steps of the form runs: checks that tell the clerk and answer false, the text print's
 * variables, the dismissed-employees question and the choice of walk. Settings such as the port
 * and range are read from named variables, while answers and errors go into the RunContext and its
 * report. The variables are declared in the newest frame, so the run's own frame must already
 * stand.
 */
#include "forms/kit/run_skeleton.h"

#include <memory>

#include "family/screen/employee_pickers.h"
#include "family/screen/status_line.h"
#include "forms/kit/payer.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "rt/value.h"

namespace forms {
namespace {

class Closure : public rt::Callable {
public:
    explicit Closure(std::function<void()> f) : f_(std::move(f)) {}
    rt::Value call(rt::Args&) override {
        // Arguments are ignored; an empty function would throw std::bad_function_call here.
        f_();
        return rt::Value();
    }

private:
    std::function<void()> f_;
};

}  // namespace

rt::Value block(std::function<void()> f) { return rt::Value(rt::BlockRef(std::make_shared<Closure>(std::move(f)))); }

bool originalsPossible(bool oryginal) {
    // All three conditions must fail to refuse: `p_lpt` 1 with `pl_wyd_org` off still answers
    // true.
    if (runvar::p_lpt().num() == 10 || !oryginal || !runvar::pl_wyd_org().flag()) return true;
    storedMessage(lines({"Brak mox`liwos`ci wydruku deklaracji oryginalnych", "przy wyborze portu drukarki LPT.",
                         "Nalex`y zmienic` go w parametrach wydruku na Win GDI"}));
    return false;
}

bool plantFound() {
    if (findChosenPlant()) return true;
    storedMessage(rt::Value("Dokonaj ponownego wyboru przedsie`biorstwa/zakl`adu."));
    return false;
}

void declareDeviceVariables(const char* rapFile) {
    for (const runvar::Named* name : {&runvar::dev_ss(), &runvar::dev_ll(), &runvar::dev_lp()}) name->declare();
    runvar::urzadzenie().declare(0);
    runvar::rap_file().declare(rapFile);
    runvar::p_eject().declare(false);
}

void askDismissed(RunContext& context, bool yesFirst) {
    family::screen::showStatus(family::screen::numberedStatusText(0));
    bool zwolniony = askYesNo(yesFirst, "Czy uwzgle`dniac` pracowniko`w zwolnionych ?");
    // Esc overrides the returned answer, so it means no even where yes is offered first.
    if (lastKey() == kEsc) zwolniony = false;
    context.dismissed = zwolniony;
    context.report().dismissedQuestionAsked();
}

void openWalkDevice(family::screen::DeviceScope& device, bool prints) {
    if (!prints) return;
    family::screen::chooseDevice();
    device.open();
}

void walkRange(const RangeWalks& w, bool oryginal) {
    switch (static_cast<int>(runvar::ky_zakres().num())) {
        case 1: w.all(); break;
        case 2: w.keyList(); break;
        case 3: w.one(); break;
        case 4:
            // An empty `pickerEnd` is passed as an empty value, not wrapped in a block that would
            // throw when called.
            family::screen::generateForEmployees(w.pickerTitle, block(w.pickerStep),
                                                 w.pickerEnd ? block(w.pickerEnd) : rt::Value(), rt::Value("podatki"),
                                                 oryginal, w.layoutCode, w.stopped);
            break;
        default: break;
    }
}

void stopOnError(RunContext& context, const rt::Error& error) {
    // Stopping the context also stops its report and file record.
    context.stop();
    context.report().note(std::string("Bl`a`d: ") + error.what());
}

}  // namespace forms
