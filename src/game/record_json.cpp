/*
 * Turns JSON text into a Record, or into a line number and message when it can't. read_json runs
 * the library's SAX parser, whose events make RecordBuilder grow the tree in place, with a stack
 * of pointers to the containers still open; an event answering false ends the parse. Only a failed
 * read scans the text again, to turn a position into a line.
 */
#include "game/record_json.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

class RecordBuilder final {
public:
    explicit RecordBuilder(Record& root) : root_(root) {}

    bool null() { return _put(Record(nullptr)); }
    bool boolean(bool v) { return _put(Record(v)); }
    bool number_integer(Record::number_integer_t v) { return _put(Record(v)); }
    bool number_unsigned(Record::number_unsigned_t v) { return _put(Record(v)); }
    bool number_float(Record::number_float_t v, const std::string&) { return _put(Record(v)); }
    bool string(std::string& v) { return _put(Record(std::move(v))); }
    bool binary(Record::binary_t& v) { return _put(Record::binary(std::move(v))); }
    bool start_object(std::size_t) { return _open(Record::object()); }
    bool key(std::string& k) {
        // Waits here for the value that follows. One slot is enough for nesting: in {"a":{"b":1}}
        // the member a already exists when b overwrites the key.
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return _close(); }
    bool start_array(std::size_t) { return _open(Record::array()); }
    bool end_array() { return _close(); }

    bool parse_error(std::size_t position, const std::string&, const Record::exception& ex) {
        failed_ = true;
        position_ = position;
        message_ = ex.what();
        return false;
    }

    bool failed() const { return failed_; }
    bool too_deep() const { return too_deep_; }
    std::size_t position() const { return position_; }
    const std::string& message() const { return message_; }

private:
    bool _put(Record v) {
        _place(std::move(v));
        return true;
    }

    // Where the next value goes; containers stay where they are while open (a child is
    // always the last element of its parent), so the stack's pointers hold.
    Record* _place(Record v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Record& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Record& slot = top[key_];  // a repeated key: the last one wins
        // Replaces rather than merges: {"a":{"x":1},"a":{"y":2}} leaves a with y alone.
        slot = std::move(v);
        return &slot;
    }

    bool _open(Record container) {
        // Counts the containers already open, before the new one is placed: the 128th opens, the
        // 129th is refused.
        if (stack_.size() >= JsonRead::MAX_DEPTH) {
            too_deep_ = true;
            return false;
        }
        stack_.push_back(_place(std::move(container)));
        return true;
    }
    bool _close() {
        if (!stack_.empty()) stack_.pop_back();
        return true;
    }

    Record& root_;
    std::vector<Record*> stack_;
    std::string key_;
    bool failed_ = false;
    bool too_deep_ = false;
    std::size_t position_ = 0;
    std::string message_;
};

// Position just past the bracket that opens level MAX_DEPTH + 1. The builder stopped
// there, so everything before it was valid JSON and brackets outside strings are structure.
std::size_t too_deep_position(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // An escape covers one character, so after two backslashes in a row the next quote
            // does end the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // One past the index matches the parser's 1-based position, so line_at serves both.
            if (++depth > JsonRead::MAX_DEPTH) return i + 1;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return text.size();
}

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
std::string without_id(std::string message) {
    if (message.starts_with("[json.exception.")) {
        auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

// The parser's position is 1-based and names the last character read.
rec::Whole line_at(std::string_view text, std::size_t position) {
    std::size_t before = position > 0 ? std::min(position - 1, text.size()) : 0;
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n');
}

}  // namespace

JsonRead read_json(std::string_view text) {
    JsonRead read;
    // Built apart from the result, so a failed read leaves read.value null instead of half a tree.
    Record value;
    RecordBuilder builder(value);
    bool ok = false;
    std::string thrown;
    try {
        ok = Record::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        // An exception that gets out this way brings no position; if none was recorded, the line
        // reads 1.
        thrown = ex.what();
    }
    if (ok && !builder.failed() && thrown.empty()) {
        read.value = std::move(value);
        read.ok = true;
        return read;
    }
    // Asked first because refusing a container ends the parse without a parse_error call, so the
    // builder has no position or message for it.
    if (builder.too_deep()) {
        read.line = line_at(text, too_deep_position(text));
        read.message = "nesting deeper than " + std::to_string(JsonRead::MAX_DEPTH) + " levels";
    } else {
        read.line = line_at(text, builder.position());
        read.message = without_id(builder.failed() ? builder.message() : thrown);
    }
    return read;
}
