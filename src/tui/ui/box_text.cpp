#include "tui/ui/box_text.h"

#include <cctype>

#include "rt/text.h"

namespace ui {

namespace {

constexpr size_t kNone = std::string_view::npos;

// Where the line breaks within `width`: the piece ends before `end` and
// the rest begins at `next`.
struct Break {
    size_t end, next;
};

Break breakOf(std::string_view line, size_t width, const WrapRule& rule) {
    if (rule.atBlanks) {
        // The last blank that fits, the blanks around it going with the
        // break; one in the blanks leading the line is none.
        const size_t blank = line.rfind(' ', width);
        const size_t last = blank == kNone ? kNone : line.find_last_not_of(' ', blank);
        if (last != kNone && blank >= rule.shortest) {
            const size_t next = line.find_first_not_of(' ', blank);
            return {last + 1, next == kNone ? line.size() : next};
        }
    }
    if (!rule.after.empty()) {
        const size_t sep = line.find_last_of(rule.after, width - 1);
        if (sep != kNone && sep >= rule.shortest) return {sep + 1, sep + 1};
    }
    return {width, width};
}

}  // namespace

std::vector<std::string> wrapText(std::string_view line, const WrapRule& rule) {
    std::vector<std::string> out;
    const size_t width = rule.width == 0 ? 1 : rule.width;
    // The pieces after the first stand beside their indent; a width left
    // without room for a character still takes one.
    const size_t rest = width > rule.indent ? width - rule.indent : 1;
    const std::string indent(rule.indent, ' ');
    while (line.size() > (out.empty() ? width : rest)) {
        const Break b = breakOf(line, out.empty() ? width : rest, rule);
        out.push_back((out.empty() ? std::string() : indent) + std::string(line.substr(0, b.end)));
        line.remove_prefix(b.next);
    }
    if (!line.empty() || out.empty()) out.push_back((out.empty() ? std::string() : indent) + std::string(line));
    return out;
}

std::string cut74(std::string_view text) {
    if (text.size() > kBoxWidth) return std::string(text.substr(0, kBoxWidth - 4)) + " ...";
    return std::string(text);
}

std::string pathTail(std::string_view path, size_t width) {
    if (path.size() <= width) return std::string(path);
    if (width <= 3) return std::string(path.substr(path.size() - width));
    std::string_view tail = path.substr(path.size() - (width - 3));
    // From a separator where the cut leaves one, not within a name.
    if (size_t sep = tail.find_first_of("/\\"); sep != std::string_view::npos && sep + 1 < tail.size())
        tail.remove_prefix(sep);
    return "..." + std::string(tail);
}

std::vector<std::string> failureLines(std::string_view text) {
    if (text.size() <= kBoxWidth) return {std::string(text)};
    // The path (a host one from "/", a DOS one from its drive, "C:\")
    // begins the text or follows a blank; the reason follows it after ": ".
    auto pathAt = [text](size_t at) {
        if (at > 0 && text[at - 1] != ' ') return false;
        if (text[at] == '/') return true;
        return at + 2 < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) && text[at + 1] == ':' &&
               text[at + 2] == '\\';
    };
    size_t start = 0;
    while (start < text.size() && !pathAt(start)) ++start;
    if (start == text.size()) return {std::string(text)};
    size_t end = text.find(": ", start + 2);
    if (end == std::string_view::npos) end = text.size();
    std::vector<std::string> out;
    std::string_view head = text.substr(0, start);
    // What comes before the path keeps a line of its own when it leaves
    // the path too little room.
    if (head.size() > kBoxWidth / 2) {
        out.emplace_back(rt::trimView(head));
        head = {};
    }
    out.push_back(std::string(head) + pathTail(text.substr(start, end - start), kBoxWidth - head.size()));
    if (end + 2 <= text.size()) {
        for (auto& l : failureLines(rt::trimView(text.substr(end + 2)))) out.push_back(std::move(l));
    }
    return out;
}

}  // namespace ui
