/*
 * Turns typed text into level numbers in one pass: cut at commas, trim, split at the first dash,
 * check, then expand. Work collects in a local list that is moved to the caller after the last
 * part is accepted, so a failed parse leaves `levels` as it was.
 */
#include "app/balance/LevelRange.h"

#include <algorithm>
#include <charconv>

namespace balance {

namespace {

bool Number(std::string_view s, int& out) {
    // Seven digits hold 1000000 and cannot overflow an int; the digit check below also refuses
    // signs.
    if (s.empty() || s.size() > 7) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

}  // namespace

bool LevelRange::Parse(std::string_view text, std::vector<int>& levels, std::string& error) {
    std::vector<int> out;
    const std::string limit = "levels run from 1 to " + std::to_string(kMaxLevel);
    if (Trim(text).empty()) {
        error = "no levels given (e.g. \"1-30\", \"3\" or \"1,4-6\")";
        return false;
    }
    size_t begin = 0;
    // The `<=` lets a trailing comma count: for "3," the second pass starts at the end, finds an
    // empty part and fails.
    while (begin <= text.size()) {
        size_t comma = text.find(',', begin);
        if (comma == std::string_view::npos) comma = text.size();
        std::string part = Trim(text.substr(begin, comma - begin));
        begin = comma + 1;
        if (part.empty()) {
            error = "an empty level between commas in \"" + std::string(text) + "\"";
            return false;
        }
        int first = 0, last = 0;
        // A leading dash leaves an empty first number and "1-2-3" leaves "2-3" as the second;
        // Number refuses both.
        size_t dash = part.find('-');
        bool ok;
        if (dash == std::string::npos) {
            ok = Number(part, first);
            last = first;
        } else {
            ok = Number(Trim(std::string_view(part).substr(0, dash)), first) &&
                 Number(Trim(std::string_view(part).substr(dash + 1)), last);
        }
        if (!ok) {
            error = "\"" + part + "\" is not a level or a range of levels (e.g. 3 or 4-6)";
            return false;
        }
        if (first < 1 || last < 1 || first > kMaxLevel || last > kMaxLevel) {
            error = "\"" + part + "\": " + limit;
            return false;
        }
        if (first > last) {
            error = "\"" + part + "\" runs backwards (write " + std::to_string(last) + "-" +
                    std::to_string(first) + ")";
            return false;
        }
        // Counts before repeats are dropped. `last - first` is one less than the levels added:
        // "1-100000" gives 99999 and passes, "1-100001" gives 100000 and fails.
        if (last - first >= kMaxLevel || out.size() + static_cast<size_t>(last - first) >= 100000) {
            error = "\"" + std::string(text) + "\" names too many levels (at most 100000)";
            return false;
        }
        for (int l = first; l <= last; ++l) out.push_back(l);
        if (comma == text.size()) break;
    }
    // std::unique drops adjacent repeats only, hence the sort: "4-6,5" becomes 4,5,5,6, then
    // 4,5,6.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    levels = std::move(out);
    return true;
}

}  // namespace balance
