// Checked printf formatting for texts that come from language packs: a pack text is only handed to
// printf after each of its conversions has been checked against the types the caller passes, so a
// bad translation shows as plain text instead of crashing. GameStringMgr and the scenes use it.
#pragma once

#include "Progress/TextFormats.h"

#include <optional>
#include <string>
#include <string_view>

class TextFormat {
public:
    // One argument as the caller passes it.
    struct Arg {
        TextArg type = TextArg::Int;
        int i = 0;
        double d = 0.0;
        const char* s = "";
    };
    static Arg arg(int v) { return {TextArg::Int, v, 0.0, ""}; }
    static Arg arg(double v) { return {TextArg::Double, 0, v, ""}; }
    static Arg arg(float v) { return {TextArg::Double, 0, static_cast<double>(v), ""}; }
    static Arg arg(const char* v) { return {TextArg::String, 0, 0.0, v ? v : ""}; }
    static Arg arg(const std::string& v) { return {TextArg::String, 0, 0.0, v.c_str()}; }

    // Widths and precisions above this are refused: a pack text must not make a huge string.
    static constexpr int maxFieldWidth = 99;

    // True when `format`'s conversions take exactly `types`, in order. Accepted: %d %i (optionally hh
    // or h) for Int, %f %F %e %E %g %G %a %A (optionally l) for Double, %s for
    // String, flags "-+ #0", numeric width and precision, and %% anywhere. Everything else (%n,
    // '*', positional arguments, other length modifiers, a lone '%') does not match.
    static bool matches(std::string_view format, const TextArg* types, int count);
    static bool matches(std::string_view format, const TextFormatRule& rule) {
        return matches(format, rule.args, rule.argCount);
    }

    // The formatted text, or nothing when `format` does not take these arguments.
    static std::optional<std::string> tryFormat(std::string_view format, const Arg* args, int count);
    template <class... A>
    static std::optional<std::string> tryFormat(std::string_view format, const A&... values) {
        const Arg args[] = {arg(values)..., Arg{}};
        return tryFormat(format, args, static_cast<int>(sizeof...(A)));
    }
};
