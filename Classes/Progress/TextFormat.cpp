/*
 * Cuts a printf format into literal pieces and single conversions, compares the conversions in
 * order with the argument types, and only then prints, with one snprintf call per conversion. The
 * match test stops after the comparison, while formatting goes on to join the pieces. Both use the
 * same splitting and comparing steps, so they accept the same formats for the same types. Nothing
 * is kept between calls.
 */
#include "Progress/TextFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A format cut into pieces: literal text (with %% already turned into %) and single conversions.
struct Piece {
    bool isConversion = false;
    TextArg type = TextArg::Int;
    std::string text; // the literal, or one conversion such as "%5.2f"
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an optional run of digits at `pos`; false when it is longer than a field may be.
bool readNumber(std::string_view f, size_t& pos) {
    int value = 0;
    while (pos < f.size() && isDigit(f[pos])) {
        // The limit is tested after each digit, so value cannot overflow: 99 passes, and the third
        // digit of 100 ends the read. With no digits, pos stays put and the result is true.
        value = value * 10 + (f[pos] - '0');
        if (value > TextFormat::maxFieldWidth)
            return false;
        ++pos;
    }
    return true;
}

// Parses one conversion starting just after its '%'. Fills `piece` and advances `pos`.
bool parseConversion(std::string_view f, size_t& pos, Piece& piece) {
    // Steps back to the '%' so that the stored piece is a complete conversion.
    size_t start = pos - 1;
    // strchr also finds the terminating zero of its list, hence the extra test for a zero
    // character inside the view.
    while (pos < f.size() && std::strchr("-+ #0", f[pos]) && f[pos] != '\0')
        ++pos;
    size_t widthStart = pos;
    if (!readNumber(f, pos))
        return false;
    if (pos < f.size() && f[pos] == '$' && pos > widthStart)
        return false; // positional arguments
    if (pos < f.size() && f[pos] == '.') {
        ++pos;
        if (!readNumber(f, pos))
            return false;
    }
    std::string length;
    while (pos < f.size() && std::strchr("hlLqjzt", f[pos]) && f[pos] != '\0')
        length.push_back(f[pos++]);
    if (pos >= f.size())
        return false;
    char conv = f[pos++];
    if ((conv == 'd' || conv == 'i')) {
        // An h or hh argument still travels as an int; a longer modifier would make printf read a
        // wider type than the caller passes.
        if (!length.empty() && length != "h" && length != "hh")
            return false;
        piece.type = TextArg::Int;
    } else if (std::strchr("fFeEgGaA", conv)) {
        if (!length.empty() && length != "l")
            return false;
        piece.type = TextArg::Double;
    } else if (conv == 's') {
        if (!length.empty())
            return false;
        piece.type = TextArg::String;
    } else {
        return false; // %n, '*', %p, %%-less junk and anything unknown
    }
    piece.isConversion = true;
    piece.text.assign(f.substr(start, pos - start));
    return true;
}

bool split(std::string_view f, std::vector<Piece>& pieces) {
    Piece literal;
    size_t pos = 0;
    while (pos < f.size()) {
        char c = f[pos++];
        if (c != '%') {
            literal.text.push_back(c);
            continue;
        }
        // "%%" joins the current literal, so "100%% of %d" gives the literal "100% of " and the
        // conversion "%d". Literals never reach printf, so a bare '%' in them is harmless.
        if (pos < f.size() && f[pos] == '%') {
            literal.text.push_back('%');
            ++pos;
            continue;
        }
        Piece conversion;
        if (!parseConversion(f, pos, conversion))
            return false;
        if (!literal.text.empty())
            pieces.push_back(std::move(literal));
        literal = Piece{};
        pieces.push_back(std::move(conversion));
    }
    if (!literal.text.empty())
        pieces.push_back(std::move(literal));
    return true;
}

bool typesMatch(const std::vector<Piece>& pieces, const TextArg* types, int count) {
    int n = 0;
    for (const Piece& p : pieces) {
        if (!p.isConversion)
            continue;
        // The count is tested first, so types is not read past its end and may be null when count
        // is 0.
        if (n >= count || p.type != types[n])
            return false;
        ++n;
    }
    return n == count;
}

template <class T> void appendFormatted(std::string& out, const std::string& conversion, T value) {
    char buffer[128];
    // The conversion was checked to be a single one of T's kind with a bounded width.
    int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
    if (n < 0)
        return;
    // n excludes the terminating zero, so 127 characters fit and 128 take the heap path below.
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), conversion.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

} // namespace

bool TextFormat::matches(std::string_view format, const TextArg* types, int count) {
    std::vector<Piece> pieces;
    return split(format, pieces) && typesMatch(pieces, types, count);
}

std::optional<std::string> TextFormat::tryFormat(std::string_view format, const Arg* args, int count) {
    std::vector<Piece> pieces;
    if (!split(format, pieces))
        return std::nullopt;
    std::vector<TextArg> types;
    for (int k = 0; k < count; ++k)
        types.push_back(args[k].type);
    if (!typesMatch(pieces, types.data(), count))
        return std::nullopt;
    std::string out;
    int next = 0;
    for (const Piece& p : pieces) {
        if (!p.isConversion) {
            out += p.text;
            continue;
        }
        // typesMatch proved that conversions and arguments pair up one to one, so next stays below
        // count.
        const Arg& a = args[next++];
        switch (a.type) {
        case TextArg::Int:
            appendFormatted(out, p.text, a.i);
            break;
        case TextArg::Double:
            appendFormatted(out, p.text, a.d);
            break;
        case TextArg::String:
            appendFormatted(out, p.text, a.s);
            break;
        }
    }
    return out;
}
