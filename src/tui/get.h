#pragma once
// One input field (GET): a variable, the place on the screen where it is
// edited, its picture, and the checks before (WHEN) and after (VALID).
//
// The field edits a buffer laid out by the picture and writes the value
// back to the variable only when it is left (or before a key handler runs),
// so Esc leaves the variable as it was.

#include <functional>
#include <memory>
#include <string>

#include "rt/value.h"
#include "tui/colour.h"
#include "tui/picture.h"

namespace tui {

// How the field was left; the read moves on by it.
enum class GetExit { None, Up, Down, Top, Bottom, Enter, Write, Escape, When };

class Get {
public:
    using Getter = std::function<rt::Value()>;
    using Setter = std::function<void(const rt::Value&)>;
    using Check = std::function<bool(Get&)>;

    // A field over any variable; `name` is what READVAR reports (upper-cased).
    Get(int row, int col, Getter get, Setter set, std::string name, std::string picture = {});

    // A field bound to a value the caller keeps alive for the read.
    static std::shared_ptr<Get> bind(int row, int col, rt::Value& var, std::string name, std::string picture = {});
    // A field bound by name to a visible variable of rt::vars() (rt::Error
    // when the read touches a name that does not exist).
    static std::shared_ptr<Get> byName(int row, int col, std::string name, std::string picture = {});

    Check when;   // entered only when it answers true
    Check valid;  // left (other than by Esc) only when it answers true

    int row() const { return row_; }
    int col() const { return col_; }
    void moveTo(int row, int col) {
        row_ = row;
        col_ = col;
    }
    const std::string& name() const { return name_; }
    // The variable's name in upper case (READVAR).
    std::string readVar() const;
    const std::string& pictureText() const { return pictureText_; }
    // The colours: unselected (not being edited) and enhanced (being edited).
    void setColours(Attr unselected, Attr enhanced) {
        unselected_ = unselected;
        enhanced_ = enhanced;
    }
    // The columns the field takes on the screen.
    int width() const;

    // The field edits a stored text (Polish letters as base letter and
    // backquote): it shows and takes the letters themselves and gives the
    // variable the stored notation, as long as the stored text was.  A
    // letter that would make the stored text longer than that is refused.
    // The field is drawn anew where it stands.
    Get& storedNotation();
    // Why the last key or the last try to leave the field was refused
    // (display text; empty when nothing was said).
    const std::string& refusal() const { return refusal_; }
    void clearRefusal() { refusal_.clear(); }
    // Why the last character typed was not taken (a character the
    // picture refuses, a field already full), said in passing: the typing
    // goes on.  Empty when the character was taken.
    const std::string& passingRefusal() const { return passingRefusal_; }
    void clearPassingRefusal() { passingRefusal_.clear(); }

    rt::Value varGet() const { return get_(); }
    void varPut(const rt::Value& v) { set_(v); }

    // ---- editing (the read drives these) ----
    bool hasFocus() const { return focus_; }
    void setFocus();
    void killFocus();
    // Draws the field (and places the cursor when it has the focus).
    void display();
    // The edit buffer as shown, and the cursor's place in it (0-based).
    const std::string& buffer() const { return buf_; }
    int pos() const { return pos_; }
    bool changed() const { return changed_; }
    // A typed character went past the last position.
    bool typeOut() const { return typeOut_; }
    // The buffer holds a date that does not exist.
    bool badDate() const;
    // The value the buffer stands for.
    rt::Value bufferValue() const;
    // Writes the buffer's value to the variable.
    void assign();
    // Reloads the buffer from the variable.
    void updateBuffer();
    // Back to the value the field had when it got the focus (the variable
    // too).
    void undo();
    // The buffer afresh from the variable, the cursor on the first position.
    void reset();

    // Keys of the editor: false when the key is refused.
    bool type(uint8_t ch, bool insert);
    void left();
    void right();
    void home();
    void end();
    void wordLeft();
    void wordRight();
    void backspace();
    void del();
    void delWordRight();
    void delEnd();
    void toDecimal();
    char type() const { return type_; }

    GetExit exitState = GetExit::None;

private:
    bool editable(int i) const;
    int firstEditable() const;
    int lastEditable() const;
    int nextEditable(int i) const;
    int prevEditable(int i) const;
    void load(const rt::Value& v);
    void clearAll();
    void shiftLeftAt(int i);
    std::string textOfBuffer(const std::string& buf) const;
    std::string toStored(const std::string& shown) const;

    int row_, col_;
    Getter get_;
    Setter set_;
    std::string name_;
    std::string pictureText_;
    Picture pic_;
    char type_ = 'C';
    std::string mask_;  // one template character per buffer position
    std::string buf_;
    std::string original_;  // text value when focused, for the tail beyond the template
    rt::Value originalValue_;
    int pos_ = 0;
    int offset_ = 0;  // first shown position with @S
    bool focus_ = false;
    bool changed_ = false;
    bool typeOut_ = false;
    bool clear_ = false;
    bool minus_ = false;
    bool notation_ = false;
    size_t storedWidth_ = 0;
    std::string refusal_;
    std::string passingRefusal_;
    Attr unselected_, enhanced_;
};

using GetRef = std::shared_ptr<Get>;

}  // namespace tui
