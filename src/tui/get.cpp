/*
 * Edits one variable through a text buffer laid out by a picture. load() turns the value into two
 * parallel strings, the mask and the buffer, and the key methods change only buffer positions
 * whose mask character is a template one. bufferValue() turns the buffer back into a value and
 * assign() hands it to the setter. The order is setFocus(), keys, assign(), then killFocus(),
 * which reloads from the variable and so drops edits not yet assigned. typeOut_ and clear_ carry
 * state from one key to the next: the field is full, or the next character replaces the old value.
 */
#include "tui/get.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/screen.h"

namespace tui {

// pic_ is parsed from the member pictureText_, so pictureText_ must stay declared before it in the
// class. The getter already runs here, so the variable must be readable at construction.
Get::Get(int row, int col, Getter get, Setter set, std::string name, std::string picture)
    : row_(row),
      col_(col),
      get_(std::move(get)),
      set_(std::move(set)),
      name_(std::move(name)),
      pictureText_(std::move(picture)),
      pic_(Picture::parse(pictureText_)),
      unselected_(screen().attrOf(Unselected)),
      enhanced_(screen().attrOf(Enhanced)) {
    load(get_());
}

std::shared_ptr<Get> Get::bind(int row, int col, rt::Value& var, std::string name, std::string picture) {
    rt::Value* p = &var;
    return std::make_shared<Get>(
        row, col, [p] { return *p; }, [p](const rt::Value& v) { *p = v; }, std::move(name), std::move(picture));
}

// The variable is looked up by name on each read and write; no reference to it is kept between
// calls.
std::shared_ptr<Get> Get::byName(int row, int col, std::string name, std::string picture) {
    std::string n = name;
    return std::make_shared<Get>(
        row, col, [n] { return rt::vars().get(n); }, [n](const rt::Value& v) { rt::vars().get(n) = v; },
        std::move(name), std::move(picture));
}

std::string Get::readVar() const {
    std::string u = name_;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

int Get::width() const {
    int w = static_cast<int>(buf_.size());
    return pic_.scroll > 0 ? std::min(w, pic_.scroll) : w;
}

// ---- layout -------------------------------------------------------------------

void Get::load(const rt::Value& v) {
    type_ = v.isNumber() ? 'N' : v.isDate() ? 'D' : v.isLogical() ? 'L' : 'C';
    switch (type_) {
        case 'N':
            mask_ = pic_.mask.empty() ? defaultMask(v, pic_) : pic_.mask;
            {
                // The buffer keeps "." as the decimal point even for a European picture, because
                // bufferValue() and toDecimal() look for "." in the mask; display() swaps the
                // signs on the screen.
                Picture p = pic_;
                p.mask = mask_;
                p.european = false;
                buf_ = transformNumber(v.asNum(), p);
            }
            break;
        case 'D':
            mask_ = dateMask();
            buf_ = dateToText(v.asDate());
            break;
        case 'L': {
            bool yn = !pic_.mask.empty() && std::toupper(static_cast<unsigned char>(pic_.mask[0])) == 'Y';
            mask_ = yn ? "Y" : "L";
            buf_ = v.asBool() ? (yn ? "Y" : "T") : (yn ? "N" : "F");
            break;
        }
        default: {
            std::string s = v.isText() ? v.asText() : std::string();
            if (notation_) {
                // Shown with its letters, as wide as the stored text.
                storedWidth_ = s.size();
                // A letter and its backquote shrink to one byte, so the text is padded back to the
                // stored width: c` takes two bytes stored, one letter plus one blank here.
                s = rt::fromBackquote(s);
                if (s.size() < storedWidth_) s.resize(storedWidth_, ' ');
            }
            original_ = s;
            if (!pic_.mask.empty()) mask_ = pic_.mask;
            else if (pic_.dateFormat) mask_ = dateMask();
            else mask_.assign(s.size(), pic_.upper ? '!' : 'X');
            buf_.clear();
            size_t k = 0;
            // k walks the value and the loop walks the mask. A literal uses up a character of the
            // value unless the picture inserts literals: for a mask 99-999 the value is 12-345
            // without insertion and 12345 with it, and both show 12-345.
            for (char m : mask_) {
                if (isMaskChar(m)) {
                    uint8_t c = k < s.size() ? static_cast<uint8_t>(s[k]) : ' ';
                    ++k;
                    if (pic_.upper || m == '!') c = rt::upper852(c);
                    buf_.push_back(static_cast<char>(c));
                } else {
                    buf_.push_back(m);
                    if (!pic_.insertLiterals) ++k;
                }
            }
            break;
        }
    }
    // A reload can shorten the buffer under the cursor.
    if (pos_ >= static_cast<int>(buf_.size())) pos_ = std::max(0, lastEditable());
}

// Accepts an index outside the buffer and answers false, so callers may probe end + 1 or -1
// without a check of their own.
bool Get::editable(int i) const {
    return i >= 0 && i < static_cast<int>(mask_.size()) && i < static_cast<int>(buf_.size()) && isMaskChar(mask_[i]);
}
int Get::firstEditable() const { return nextEditable(-1); }
int Get::lastEditable() const { return prevEditable(static_cast<int>(buf_.size())); }
int Get::nextEditable(int i) const {
    for (int j = i + 1; j < static_cast<int>(buf_.size()); ++j)
        if (editable(j)) return j;
    return -1;
}
int Get::prevEditable(int i) const {
    for (int j = i - 1; j >= 0; --j)
        if (editable(j)) return j;
    return -1;
}

rt::Value Get::bufferValue() const {
    switch (type_) {
        case 'N': {
            // Digits are sorted into whole and decimal by their place against the mask's point,
            // and blanks and group signs drop out. With mask 9999.99 the buffer " -12.50" gives
            // "12", "50" and a minus, so -12.5; an empty field gives 0.
            size_t point = mask_.find('.');
            std::string ints, decs;
            bool neg = false;
            for (size_t i = 0; i < buf_.size(); ++i) {
                char c = buf_[i];
                if (c == '-') neg = true;
                if (!editable(static_cast<int>(i)) || c < '0' || c > '9') continue;
                (point != std::string::npos && i > point ? decs : ints) += c;
            }
            std::string t = (ints.empty() ? "0" : ints) + (decs.empty() ? "" : "." + decs);
            double n = std::strtod(t.c_str(), nullptr);
            return rt::Value(neg ? -n : n);
        }
        case 'D': {
            rt::Date d;
            if (!textToDate(buf_, d)) d = rt::Date{};
            return rt::Value(d);
        }
        case 'L':
            return rt::Value(!buf_.empty() && (buf_[0] == 'T' || buf_[0] == 'Y' || buf_[0] == 't' || buf_[0] == 'y'));
        default: {
            std::string out = textOfBuffer(buf_);
            return rt::Value(notation_ ? toStored(out) : out);
        }
    }
}

std::string Get::textOfBuffer(const std::string& buf) const {
    std::string out;
    size_t consumed = 0;
    if (pic_.insertLiterals) {
        for (size_t i = 0; i < buf.size(); ++i)
            if (editable(static_cast<int>(i))) out.push_back(buf[i]);
        consumed = out.size();
    } else {
        out = buf;
        consumed = buf.size();
    }
    // A mask shorter than the text must not cut the variable: with a 10-character value and 6
    // positions consumed, the last 4 characters come back from the original.
    if (original_.size() > consumed) out += original_.substr(consumed);
    return out;
}

// The stored notation of a shown text, blank-padded to the stored width.
// Typing never makes it longer (type() refuses the letter); a text longer
// all the same loses its end, never half of a letter.
std::string Get::toStored(const std::string& shown) const {
    std::string s = rt::trimRight(rt::toBackquote(shown));
    if (s.size() > storedWidth_) {
        size_t cut = storedWidth_;
        // With a stored width of 4, "abcc`" would be cut between c and its backquote; stepping
        // back leaves "abc", padded to "abc ".
        if (cut > 0 && cut < s.size() && s[cut] == '`' && rt::backquoteLetter(s[cut - 1]) >= 0) --cut;
        s.resize(cut);
    }
    s.resize(storedWidth_, ' ');
    return s;
}

Get& Get::storedNotation() {
    // Set before load(), which measures the stored width and converts the letters only when this
    // is on.
    notation_ = true;
    load(get_());
    display();  // a field already on the screen shows its letters at once
    return *this;
}

bool Get::badDate() const {
    if (type_ != 'D') return false;
    rt::Date d;
    return !textToDate(buf_, d);
}

void Get::assign() {
    // bufferValue() turns an unreadable date into an empty one, so without this check a mistyped
    // date would wipe the variable.
    if (badDate()) return;
    set_(bufferValue());
}

void Get::updateBuffer() {
    load(get_());
    display();
}

void Get::undo() {
    // A failed check may already have written the field; undo gives the
    // variable back its value from before the field was entered.
    if (focus_) set_(originalValue_);
    load(originalValue_);
    reset();
}

void Get::reset() {
    load(get_());
    changed_ = false;
    typeOut_ = false;
    // Numbers, and pictures that ask for it, start in replace mode: the first character typed on
    // the first position empties the field. Moving or deleting ends the mode.
    clear_ = type_ == 'N' || pic_.clearOnType;
    pos_ = std::max(0, firstEditable());
    offset_ = 0;
    display();
}

// ---- focus and display -----------------------------------------------------------

void Get::setFocus() {
    originalValue_ = get_();
    load(originalValue_);
    focus_ = true;
    changed_ = false;
    typeOut_ = false;
    clear_ = type_ == 'N' || pic_.clearOnType;
    offset_ = 0;
    pos_ = firstEditable();
    // With no position to type in, the field counts as already full, and type() refuses whatever
    // comes.
    if (pos_ < 0) {
        pos_ = 0;
        typeOut_ = true;
    }
    display();
}

void Get::killFocus() {
    focus_ = false;
    offset_ = 0;
    load(get_());
    display();
}

void Get::display() {
    std::string shown = buf_;
    // Works by mask position, so 1,234.50 shows as 1.234,50. A comma place is changed only where
    // the buffer really holds a comma.
    if (type_ == 'N' && pic_.european)
        for (size_t i = 0; i < shown.size() && i < mask_.size(); ++i) {
            if (mask_[i] == '.') shown[i] = ',';
            else if (mask_[i] == ',' && shown[i] == ',') shown[i] = '.';
        }
    int w = width();
    if (pic_.scroll > 0 && static_cast<int>(shown.size()) > w) {
        // Moves the window just far enough to hold the cursor: width 10 and position 12 give
        // offset 3, which puts the cursor in the window's last column.
        if (focus_) {
            if (pos_ < offset_) offset_ = pos_;
            if (pos_ >= offset_ + w) offset_ = pos_ - w + 1;
        }
        shown = shown.substr(static_cast<size_t>(offset_), static_cast<size_t>(w));
    }
    // SET INTENSITY OFF shows every field in the standard colour.
    Attr a = !rt::settings().intensity ? screen().attrOf(Standard) : focus_ ? enhanced_ : unselected_;
    screen().put(row_, col_, shown, a);
    if (focus_) screen().setCursor(row_, col_ + pos_ - offset_);
}

// ---- editing ----------------------------------------------------------------------

void Get::clearAll() {
    for (int i = 0; i < static_cast<int>(buf_.size()); ++i)
        if (editable(i)) buf_[i] = ' ';
    changed_ = true;
}

bool Get::type(uint8_t ch, bool insert) {
    if (typeOut_ || !editable(pos_)) {
        typeOut_ = true;
        return false;
    }
    char m = mask_[pos_];
    // A refused character returns before replace mode is touched, so a wrong key does not erase
    // the old value.
    if (!maskAccepts(m, ch, type_)) {
        passingRefusal_ = maskRefusal(m, ch, type_);
        return false;
    }
    if (clear_ && pos_ == firstEditable()) clearAll();
    clear_ = false;
    if (pic_.upper || m == '!') ch = rt::upper852(ch);
    if (type_ == 'L' || std::toupper(static_cast<unsigned char>(m)) == 'L' ||
        std::toupper(static_cast<unsigned char>(m)) == 'Y')
        ch = static_cast<uint8_t>(std::toupper(ch));
    // The new text is built on a copy, so the width check below can still drop the letter.
    std::string next = buf_;
    // Insertion pushes only the run up to the next literal, and the run's last character is lost:
    // X typed at the start of ABC-DE gives XAB-DE. Other types overwrite.
    if (insert && type_ == 'C') {
        int end = pos_;
        while (editable(end + 1)) ++end;
        for (int i = end; i > pos_; --i) next[i] = next[i - 1];
    }
    next[pos_] = static_cast<char>(ch);
    // Trailing blanks do not count. In a stored width of 5, a letter kept as c` typed after "abcd"
    // would need 6 bytes and is refused.
    if (notation_ && type_ == 'C' && rt::trimRight(rt::toBackquote(textOfBuffer(next))).size() > storedWidth_) {
        refusal_ = rt::fromBackquote("Brak miejsca: polska litera zajmuje w bazie dwa znaki.");
        return false;
    }
    buf_ = std::move(next);
    changed_ = true;
    int n = nextEditable(pos_);
    // After the last position the cursor stays put, and the next character is refused until a key
    // clears the flag.
    if (n < 0) typeOut_ = true;
    else pos_ = n;
    display();
    return true;
}

// Like the other cursor keys, this ends replace mode, so moving first lets the user correct the
// old value instead of retyping it.
void Get::left() {
    typeOut_ = false;
    clear_ = false;
    int p = prevEditable(pos_);
    if (p >= 0) pos_ = p;
    display();
}

void Get::right() {
    typeOut_ = false;
    clear_ = false;
    int n = nextEditable(pos_);
    if (n >= 0) pos_ = n;
    display();
}

void Get::home() {
    typeOut_ = false;
    clear_ = false;
    int f = firstEditable();
    if (f >= 0) pos_ = f;
    display();
}

void Get::end() {
    typeOut_ = false;
    clear_ = false;
    int last = -1;
    for (int i = 0; i < static_cast<int>(buf_.size()); ++i)
        if (editable(i) && buf_[i] != ' ') last = i;
    // The cursor goes just after the last character, to the last position when the field is full,
    // and to the first when it is blank.
    int p = last < 0 ? firstEditable() : nextEditable(last);
    if (p < 0) p = lastEditable();
    if (p >= 0) pos_ = p;
    display();
}

// Skips blanks to the left, then goes to the start of that word: in "ab cd" position 4 leads to 3,
// and 3 leads to 0. With only blanks before it, the cursor stays.
void Get::wordLeft() {
    typeOut_ = false;
    clear_ = false;
    int p = prevEditable(pos_);
    while (p >= 0 && buf_[p] == ' ') p = prevEditable(p);
    while (p >= 0) {
        int q = prevEditable(p);
        if (q < 0 || buf_[q] == ' ') break;
        p = q;
    }
    if (p >= 0) pos_ = p;
    display();
}

void Get::wordRight() {
    typeOut_ = false;
    clear_ = false;
    int p = pos_;
    while (p >= 0 && editable(p) && buf_[p] != ' ') p = nextEditable(p);
    while (p >= 0 && editable(p) && buf_[p] == ' ') p = nextEditable(p);
    if (p >= 0) pos_ = p;
    display();
}

// Text closes up only as far as the next literal, so deleting A in ABC-DE gives "BC -DE". In other
// types the position is just blanked, so the remaining digits keep their places.
void Get::shiftLeftAt(int i) {
    if (!editable(i)) return;
    if (type_ != 'C') {
        buf_[i] = ' ';
    } else {
        int end = i;
        while (editable(end + 1)) ++end;
        for (int j = i; j < end; ++j) buf_[j] = buf_[j + 1];
        buf_[end] = ' ';
    }
    changed_ = true;
}

void Get::backspace() {
    typeOut_ = false;
    clear_ = false;
    int p = prevEditable(pos_);
    if (p < 0) return;
    pos_ = p;
    shiftLeftAt(p);
    display();
}

void Get::del() {
    typeOut_ = false;
    clear_ = false;
    shiftLeftAt(pos_);
    display();
}

void Get::delWordRight() {
    typeOut_ = false;
    clear_ = false;
    int n = 0;
    int p = pos_;
    while (editable(p) && buf_[p] != ' ') {
        ++n;
        ++p;
    }
    while (editable(p) && buf_[p] == ' ') {
        ++n;
        ++p;
    }
    // The length is counted before anything moves, since each deletion pulls the rest under the
    // cursor. In a text field "ab  cd" at position 0 counts 4 and leaves "cd".
    for (int i = 0; i < n; ++i) shiftLeftAt(pos_);
    display();
}

void Get::delEnd() {
    typeOut_ = false;
    clear_ = false;
    // Blanks through to the end of the buffer, passing over literals, whereas single deletions
    // stop at them.
    for (int i = pos_; i < static_cast<int>(buf_.size()); ++i)
        if (editable(i)) buf_[i] = ' ';
    changed_ = true;
    display();
}

// Right-aligns the whole part and moves to the decimals: with mask 99999.99, "12" typed at the
// left ends up against the point and the cursor goes to position 6. In replace mode the old number
// is cleared first. Without decimals the cursor stays.
void Get::toDecimal() {
    if (type_ != 'N') return;
    if (clear_) clearAll();
    clear_ = false;
    typeOut_ = false;
    size_t point = mask_.find('.');
    int intEnd = point == std::string::npos ? static_cast<int>(buf_.size()) : static_cast<int>(point);
    std::string chars;
    std::vector<int> slots;
    for (int i = 0; i < intEnd; ++i)
        if (editable(i)) {
            slots.push_back(i);
            if (buf_[i] != ' ') chars.push_back(buf_[i]);
        }
    size_t k = chars.size();
    for (size_t s = slots.size(); s-- > 0;) buf_[slots[s]] = k > 0 ? chars[--k] : ' ';
    changed_ = true;
    int d = point == std::string::npos ? -1 : nextEditable(static_cast<int>(point));
    if (d >= 0) pos_ = d;
    display();
}

}  // namespace tui
