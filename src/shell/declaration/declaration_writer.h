#pragma once
// EDEKL: one electronic declaration of a form run, from the open tree to
// the file under its long name in the year directory.

#include <string_view>

namespace shell::decl {

// Opens a tree, lets the edition's builder (named in the dispatch table,
// reached through the function registry) fill it from the run's `dane`,
// exports it through the edition's template under the short name and
// copies it to the long name.  True when the file exists under its long
// name.  A pair without a row, or whose builder is not registered, gives
// false with no directory, no file and no message.
//
// Once per run (see WriterRun): before the first file that would replace
// one already there, the clerk is asked whether to replace it and every
// later one (no: those declarations are not written); before the first
// file of an edition whose namespace is a marked placeholder, he is told
// that the file cannot be filed electronically.
bool edekl(std::string_view formType, double edition);

// What the writer asks and tells once per form run: a run keeps one for
// its time; the innermost one counts.  Without one every declaration asks
// and tells for itself.
class WriterRun {
public:
    WriterRun();
    ~WriterRun();
    WriterRun(const WriterRun&) = delete;
    WriterRun& operator=(const WriterRun&) = delete;

    static WriterRun* current();

    bool replaceAsked = false;
    bool replaceAllowed = false;
    bool placeholderTold = false;

private:
    WriterRun* outer_;
};

}  // namespace shell::decl
