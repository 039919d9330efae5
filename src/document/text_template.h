#pragma once
// Text prints of declarations: a page of a form laid out in fixed columns
// from a text template (data/text/<CODE>.txt, format in
// docs/TEXT_TEMPLATES.md) and filled from the run's box vector.  The
// family's STR_DEKL is a thin front over fillTextPage; how amounts look
// (the picture the run passes) comes in as the number formatter.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/status.h"
#include "rt/value.h"

namespace document {

class TextTemplate {
public:
    // One place of a line: fixed text (code page 852) or a cell.
    struct Field {
        size_t cell = 0;     // 1-based
        int width = 0;       // 0: as the value comes
        char align = 0;      // 'L', 'R', 'C'; 0: numbers right, the rest left
        int tick = 0;        // >0: "X" when the cell holds "@<tick>", else a blank
        bool zeros = false;  // a number filled out with leading zeros ("{39:02}")
        // A pair of cells (whole złoty, grosze) written as the cell of the
        // whole złoty followed by the zero-filled cell after it ("{38:12},
        // {39:02}"): the grosze field is written without its sign and the
        // złoty field takes the sign of an amount whose złoty are 0.  Set by
        // parse(); used only where the złoty cell holds a number.
        bool pairGrosze = false;  // the grosze of such a pair
        size_t groszeCell = 0;    // the złoty of such a pair: the cell of its grosze
    };
    struct Piece {
        std::string text;  // used when `isField` is false
        bool isField = false;
        Field field;
    };
    using Line = std::vector<Piece>;
    struct Page {
        int number = 0;
        std::vector<Line> lines;
        // Given by parse(), never the same twice in a process: a fill keeps
        // what it made ready for a page under it (0: nothing is kept).
        uint64_t id = 0;
    };

    // Parses a template; a failure saying why when it is malformed.
    static rt::Result<TextTemplate> parse(std::string_view text);

    // The page of that number; nullptr when the template has none.
    const Page* page(int number) const;
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    std::vector<Page> pages_;
};

// How a number cell is written, kept by the caller for a whole run: the
// text it gives stays valid until its next call.
class NumberFormatter {
public:
    virtual std::string_view text(double n) = 0;
    // The same text without the blanks at its ends, as a cell of a width
    // shows it; by default text() trimmed, a formatter may keep it made.
    virtual std::string_view trimmedText(double n);

    // trimmedText(n), found without a call when the formatter keeps the
    // trimmed texts it made in a table of its own (a print asks for the
    // same few amounts again and again).
    std::string_view keptTrimmedText(double n) {
        if (kept_) {
            uint64_t bits;
            std::memcpy(&bits, &n, sizeof bits);
            const KeptText& k = kept_[keptSlot(bits)];
            if (k.data && k.bits == bits) [[likely]]
                return std::string_view(k.data, k.size);
        }
        return trimmedText(n);
    }

    // A formatter of its own giving the same texts, for a page filled on
    // another thread; nullptr when this one cannot be copied so.
    virtual std::unique_ptr<NumberFormatter> clone() const { return nullptr; }
    virtual ~NumberFormatter() = default;
    // Given when the formatter is made, never the same twice in a process:
    // one made again in the same place is told from the one before.
    uint64_t id() const { return id_; }

protected:
    NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;
    // A trimmed text kept by the bits of its number; `data` null: none.
    // The text must stay where it is until the entry is changed.
    struct KeptText {
        uint64_t bits = 0;
        const char* data = nullptr;
        size_t size = 0;
    };
    static constexpr size_t kKeptTexts = 64;
    static size_t keptSlot(uint64_t bits) { return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58); }
    // A table of kKeptTexts entries the formatter fills, or none.
    KeptText* kept_ = nullptr;

private:
    uint64_t id_;
};

struct TextFillOptions {
    // How a number cell is written (the run's picture), called directly and
    // its text not copied (a print writes a hundred amounts a page); by
    // default the number's shortest text.
    NumberFormatter* numberFormatter = nullptr;
    // Texts of the cells converted from the stored backquote notation.
    bool displayTexts = true;
    // Blanks in front of every line.
    int margin = 0;
};

// A byte a text printer takes for a command, or for a line or page end
// of its own: below the blank, and DEL.  A cell's text never brings one
// into a print: every fill below writes such a byte of a cell as a blank
// (a table's ESC followed by letters would otherwise switch the family's
// printers; a line feed would move the form's lines).  The print's own
// line and page ends, and the printer's codes from the INI that a run
// prints in its own lines, are no cell's and go out as they are.
inline bool printerCommandByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
}
// `text` with every such byte a blank: for the texts of the tables that a
// print puts in lines of its own making, as the fills put a cell.
std::string printableText(std::string_view text);

// The lines of the page filled from `cells`, joined with LF (no LF after
// the last); nullopt when the template has no such page.
std::optional<std::string> fillTextPage(const TextTemplate& tpl, int page, const rt::Array& cells,
                                        const TextFillOptions& options);

// What appendTextLines added.
struct FilledLines {
    size_t lines = 0;        // the page's lines, each ended by the line end
    bool lastEmpty = false;  // the last of them holds nothing
    // A line ends in a carriage return of the template's own text: the
    // lines are not the template's own one for one.
    bool splitsLines = false;
};

// The lines of the page filled from `cells` appended to `out` in place,
// each with its trailing blanks dropped and `lineEnd` after it (the last
// one too): the text print made straight in the buffer it is printed from.
FilledLines appendTextLines(std::string& out, const TextTemplate::Page& page, const rt::Array& cells,
                            const TextFillOptions& options, std::string_view lineEnd);

// What a fill of a page reads, and what it gives, known before the cells
// are (no cell brings a line end): a page filled on another thread has its
// lines counted on the caller's.
struct PageShape {
    std::vector<size_t> cells;  // the cells the page reads (1-based), ascending, each once
    // Whether the lines are known without the cells: no carriage return in
    // the page's fixed text, and its last line not ended by a cell.
    bool linesKnown = false;
    size_t lines = 0;        // as appendTextLines counts them...
    bool lastEmpty = false;  // ... and whether the last holds nothing
    size_t fixedBytes = 0;   // the bytes of its fixed text, line ends included
};
PageShape pageShape(const TextTemplate::Page& page);

}  // namespace document
