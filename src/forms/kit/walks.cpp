#include "forms/kit/walks.h"

#include <exception>
#include <set>

#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_skeleton.h"
#include "forms/kit/run_variables.h"
#include "rt/error.h"

namespace forms {
namespace {

// Whether a walk that ended early names the employees it did not reach: a
// stopped run that sums them into its one declaration makes none at all.
bool namesNotReached(const RunContext& context, const WalkRules& rules) {
    return !(rules.sumsIntoDeclaration && context.stopped());
}

// The files the run noted so far, of every kind (written or handed over).
size_t filesNoted(const RunReport& report) {
    size_t n = 0;
    for (size_t k = 0; k < document::kFileKinds; ++k) n += report.files().noted(static_cast<document::FileKind>(k));
    return n;
}

// The step, then the question after an original on the Windows printer
// where the rules and `asks` (read after the step: the step may change
// what it reads) say it comes: false when the walk is to end.
// "Powto`rz" runs the same employee again.  An error in his step stops
// the run, and he is named as the one it failed at unless a file of his
// was made before it.
template <class Asks>
bool stepWithQuestion(RunContext& context, const EmployeeStep& step, const WalkRules& rules, Asks asks) {
    const size_t filesBefore = filesNoted(context.report());
    try {
        if (stepThenAskNext(context.report(), step, [&] {
                return rules.questionAfterOriginal && originalsOnWindowsPrinter(context) && asks();
            }))
            return true;
    } catch (const rt::Error&) {
        context.stop();
        if (namesNotReached(context, rules) && filesNoted(context.report()) == filesBefore)
            context.report().passOver(PassOver::Failed);
        throw;
    }
    if (rules.questionStopsRun) context.stop();
    return false;
}

// The employee MAIN stands on, not taken by the walk: named as dismissed,
// and what the run does with such an employee done once for him.
void leftOut(RunContext& context) {
    if (context.report().leftOutDismissed() && context.dismissedNotTaken) context.dismissedNotTaken();
}

// Whether the walk ends after a record, and why: the clerk's stop key
// (his stop confirmed) first, the run's stop only when he did not ask.
enum class WalkEnd { No, Clerk, Run };
WalkEnd walkEnds(const RunContext& context, const WalkRules& rules) {
    if (rules.stopKey && family::screen::stopRequested("")) return WalkEnd::Clerk;
    return context.stopped() ? WalkEnd::Run : WalkEnd::No;
}

// The clerk's stop ended the walk of a declaration summed over its
// employees after `taken` of them, `left` more to come: a declaration of
// part of them would be wrong, so the run stops and makes none, and its
// window says how far it came.  With none left the walk had summed every
// employee it takes, and the declaration is made whole.
void stopBeforeTheLast(RunContext& context, size_t taken, size_t left) {
    if (left == 0) return;
    const size_t all = taken + left;
    const std::string of = " z " + std::to_string(all) + (all == 1 ? " pracownika." : " pracowniko`w.");
    context.stop();
    context.report().note(taken == 0 ? "Deklaracji nie wykonano: nie obje`l`aby x`adnego" + of
                                     : "Deklaracji nie wykonano: obje`l`aby tylko " + std::to_string(taken) + of);
}

}  // namespace

void walkAll(RunContext& context, const EmployeeStep& step, const WalkRules& rules) {
    db::Table& main = mainTable();
    db::areas().select("main");
    // MAIN, the archive each employee's amounts come from and the algorithm
    // rows the amount engine reads at its first ask of each key are read in
    // batches of a few employees.
    EmployeeBatches batches(main, {"archiw", "algorytm"});
    const auto asks = [&rules] { return !(rules.continuousUnderPdf && runvar::pl_org_pdf().flag()); };
    size_t taken = 0;
    // The rest of the walk, from the record MAIN stands on to its end
    // (read in the same batches): how many employees it would still have
    // taken, each named in the report as not reached when `name`, every
    // other one as not taken.
    const auto rest = [&](bool name) {
        size_t left = 0;
        for (; !main.eof(); main.skip(1)) {
            if (!included(rules.inclusion, context.dismissed)) {
                leftOut(context);
            } else {
                ++left;
                if (name) context.report().passOver(PassOver::NotReached);
            }
            batches.next();
        }
        return left;
    };
    // The walk ended early, MAIN on the first record it did not come to.
    const auto ended = [&](WalkEnd why) {
        if (why == WalkEnd::Clerk && rules.sumsIntoDeclaration) return stopBeforeTheLast(context, taken, rest(false));
        if (namesNotReached(context, rules)) rest(true);
    };
    // The employee at hand was taken: the walk ends past him.
    const auto endPast = [&](WalkEnd why = WalkEnd::Run) {
        main.skip(1);
        ended(why);
    };
    main.goTop();
    try {
        while (!main.eof()) {
            // A stop answered here leaves the employee at hand untaken too;
            // "Nie" goes on with him, so that nobody is passed over unnamed.
            if (rules.escAsksStop && lastKey() == kEsc && askYesNo(false, kStopAllQuestion)) {
                context.stop();
                return ended(WalkEnd::Run);
            }
            if (!included(rules.inclusion, context.dismissed)) {
                leftOut(context);
            } else {
                ++taken;
                if (!stepWithQuestion(context, step, rules, asks)) return endPast();
            }
            if (!rules.stopTestedAfterMove)
                if (const WalkEnd why = walkEnds(context, rules); why != WalkEnd::No) return endPast(why);
            batches.next();
            main.skip(1);
            if (rules.stopTestedAfterMove)
                if (const WalkEnd why = walkEnds(context, rules); why != WalkEnd::No) return ended(why);
        }
    } catch (const rt::Break&) {
        // A step that cannot finish stops the run (as its catcher says
        // too): the employees after him are not reached.
        context.stop();
        endPast();
        throw;
    } catch (const rt::Error&) {
        // So does an error (its catcher tells it).
        context.stop();
        endPast();
        throw;
    }
}

void walkKeyList(RunContext& context, const EmployeeStep& step, const WalkRules& rules) {
    const auto asks = [&rules] { return rules.keyListAsksAlways || !runvar::pl_wyd_org().flag(); };
    // Once the walk has ended early, the rest of the list is only gone
    // through to name the employees it would still have taken (or, after
    // the clerk's stop of a summed declaration, to count them); one whose
    // key came earlier in the list was taken then, and one is named once.
    bool ended = false, byClerk = false;
    size_t taken = 0, left = 0;
    std::set<uint32_t> seen;
    std::exception_ptr broken;
    db::Table& main = mainTable();
    const auto end = [&](KeyListStep otherwise, WalkEnd why = WalkEnd::Run) {
        ended = true;
        byClerk = why == WalkEnd::Clerk && rules.sumsIntoDeclaration;
        taken = seen.size();
        return byClerk || namesNotReached(context, rules) ? KeyListStep::Next : otherwise;
    };
    walkKeyListOf(
        main,
        [&] {
            const bool taking = included(rules.inclusion, context.dismissed);
            if (!taking) {
                leftOut(context);
            } else if (ended) {
                if (seen.insert(main.recNo()).second) {
                    ++left;
                    if (!byClerk) context.report().passOver(PassOver::NotReached);
                }
                return KeyListStep::Next;
            } else {
                seen.insert(main.recNo());
                try {
                    if (!stepWithQuestion(context, step, rules, asks)) return end(KeyListStep::Stop);
                } catch (const rt::Break&) {
                    // A step that cannot finish stops the run; it leaves
                    // the walk once the rest is named.
                    broken = std::current_exception();
                    context.stop();
                    return end(KeyListStep::Stop);
                } catch (const rt::Error&) {
                    // So does an error.
                    broken = std::current_exception();
                    return end(KeyListStep::Stop);
                }
            }
            if (ended) return KeyListStep::Next;
            // The stop test belongs after the move to the next record; it
            // reads only the keyboard and the run's stop, so it is asked
            // here and the walk moves on before it ends.
            const WalkEnd why = walkEnds(context, rules);
            return why == WalkEnd::No ? KeyListStep::Next : end(KeyListStep::NextThenStop, why);
        },
        rules.keyListFrom);
    if (byClerk) stopBeforeTheLast(context, taken, left);
    if (broken) std::rethrow_exception(broken);
}

void walkOne(RunContext& context, const EmployeeStep& step, const WalkRules& rules, bool underPicker) {
    // A number MAIN does not hold is no employee: nothing is done.
    OneEmployee one(mainTable());
    if (!one.found()) return;
    if (!included(rules.inclusion, context.dismissed)) return leftOut(context);
    // Only under the picker the question follows; its stop, and the run's,
    // stop the picker through the run's RangeWalks::stopped.
    stepWithQuestion(context, step, rules, [underPicker] { return underPicker; });
}

void walkRangeThenDeclare(RunContext& context, const EmployeeStep& step, const WalkRules& rules,
                          const char* pickerTitle, const char* layoutCode, const std::function<void()>& declare) {
    auto declareUnlessStopped = [&context, &declare] {
        if (!context.stopped()) declare();
    };
    RangeWalks walks;
    walks.all = [&] { walkAll(context, step, rules); };
    walks.keyList = [&] { walkKeyList(context, step, rules); };
    walks.one = [&] { walkOne(context, step, rules, false); };
    walks.pickerStep = [&] { walkOne(context, step, rules, true); };
    walks.pickerTitle = pickerTitle;
    walks.layoutCode = layoutCode;
    // Under the picker the declaration comes from its end.
    if (declare) walks.pickerEnd = declareUnlessStopped;
    walks.stopped = [&context] { return context.stopped(); };
    // A stopped run that sums its employees makes no declaration: whom it
    // left out of one does not matter, however the walk ended.
    struct Forget {
        RunContext& context;
        bool sums;
        ~Forget() {
            if (sums && context.stopped()) context.report().forgetDismissed();
        }
    } forget{context, rules.sumsIntoDeclaration};
    walkRange(walks, context.original);
    if (declare && runvar::ky_zakres().num() != 4) declareUnlessStopped();
}

}  // namespace forms
