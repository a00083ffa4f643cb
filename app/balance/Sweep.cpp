/*
 * Splits a sweep argument into a field and its list of values, then crosses several sweeps into
 * numbered variants. Values stay raw text throughout, with quotes and brackets kept, so Sets can
 * put field and value together again just as they were given. A variant holds values only, matched
 * to sweeps by position, so Sets and Label need the same sweep list, in the same order, that
 * Variants was given.
 */
#include "app/balance/Sweep.h"

namespace balance {

bool Sweep::Parse(std::string_view text, Sweep& out, std::string& error) {
    size_t colon = text.find(':');
    // The search for the equals sign starts at the colon, so one in the file name does no harm:
    // "a=b.asset:x=1" gives the field "a=b.asset:x" and the value 1.
    size_t equals = colon == std::string_view::npos ? std::string_view::npos : text.find('=', colon);
    if (colon == std::string_view::npos || equals == std::string_view::npos || colon == 0 ||
        equals == colon + 1) {
        error = "'" + std::string(text) +
                "' is not FILE:JSON.PATH=V1,V2,... (e.g. Setting/Shovel.asset:moveSpeed=4,5,6)";
        return false;
    }
    Sweep s;
    s.field = std::string(text.substr(0, equals));
    std::string_view list = text.substr(equals + 1);
    std::string value;
    int depth = 0;
    bool quoted = false;
    // The loop runs one step past the end and sees a made-up comma there, which stores the last
    // value. For "4,5,6" the 6 is stored at i = 5.
    for (size_t i = 0; i <= list.size(); ++i) {
        char c = i < list.size() ? list[i] : ',';
        if (quoted) {
            // A backslash takes the next character along with it, so an escaped quote does not end
            // the string.
            if (c == '\\' && i + 1 < list.size()) {
                value += c;
                c = list[++i];
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            if (value.empty()) {
                error = "'" + std::string(text) + "' has an empty value in its list";
                return false;
            }
            // Values are compared as text, so 4 and 4.0 count as two different values.
            for (const std::string& v : s.values)
                if (v == value) {
                    error = "'" + std::string(text) + "' lists the value " + value + " twice";
                    return false;
                }
            s.values.push_back(value);
            value.clear();
            continue;
        }
        value += c;
    }
    if (quoted || depth != 0) {
        error = "'" + std::string(text) + "' has an unclosed quote or bracket";
        return false;
    }
    out = std::move(s);
    return true;
}

std::string Sweep::ShortName() const {
    size_t colon = field.find(':');
    return colon == std::string::npos ? field : field.substr(colon + 1);
}

// Stops at the shorter list, so the variant without values that stands for no sweeps gives no
// arguments.
std::vector<std::string> Variant::Sets(const std::vector<Sweep>& sweeps) const {
    std::vector<std::string> sets;
    for (size_t i = 0; i < sweeps.size() && i < values.size(); ++i)
        sets.push_back(sweeps[i].field + "=" + values[i]);
    return sets;
}

std::string Variant::Label(const std::vector<Sweep>& sweeps) const {
    std::string label;
    for (size_t i = 0; i < sweeps.size() && i < values.size(); ++i)
        label += (label.empty() ? "" : ", ") + sweeps[i].ShortName() + "=" + values[i];
    return label;
}

std::vector<Variant> Variants(const std::vector<Sweep>& sweeps) {
    std::vector<Variant> out;
    if (sweeps.empty()) return {Variant{}};
    // Starts from one empty combination that each sweep extends. Values 4,5 crossed with a,b give
    // 4 and 5 first, then 4a, 4b, 5a, 5b, numbered 1 to 4. A sweep with no values would leave no
    // variants at all.
    std::vector<std::vector<std::string>> combos = {{}};
    for (const Sweep& s : sweeps) {
        std::vector<std::vector<std::string>> next;
        for (const auto& c : combos)
            for (const std::string& v : s.values) {
                next.push_back(c);
                next.back().push_back(v);
            }
        combos = std::move(next);
    }
    for (size_t i = 0; i < combos.size(); ++i) out.push_back({static_cast<int>(i + 1), combos[i]});
    return out;
}

}  // namespace balance
