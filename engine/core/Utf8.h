// Cutting text to a byte budget without splitting a character: a cut in
// the middle of a UTF-8 sequence leaves bytes no reader accepts, and every
// file the text goes into (a CSV, a page, a log) stops being UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
/// character boundary: never before a continuation byte. Text that is not
/// UTF-8 is cut at most three bytes short of the budget.
inline size_t Utf8CutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t n = maxBytes;
    for (int back = 0; n > 0 && back < 3 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++back) --n;
    return (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80 ? maxBytes : n;
}

/// Cuts `text` in place to Utf8CutLength(text, maxBytes).
inline void Utf8Cut(std::string& text, size_t maxBytes) {
    text.resize(Utf8CutLength(text, maxBytes));
}

}  // namespace engine
