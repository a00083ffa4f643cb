/*
 * Turns run results into CSV text and splits a CSV line back into its fields. The overloads taking
 * CsvExtras call the plain ones and append their columns at the end, so the first twelve columns
 * are the same with and without extras. Header and Row must list columns in the same order, since
 * only position ties a value to its name. Write builds the whole text in memory and hands it to
 * TextFile::Replace.
 */
#include "app/balance/BalanceCsv.h"

#include "app/balance/TextFile.h"

#include <cstdio>

namespace balance {

namespace {

// Wraps the value in quotes only if it holds a comma, a quote or a line break, and doubles inner
// quotes: say "hi" becomes "say ""hi""".
std::string QuotedField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Seconds(double s) {
    if (s < 0) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

}  // namespace

const char* BalanceCsv::Header() {
    return "level,seed,passed,cause,time_to_pass,score,coins,rolls_thrown,blocks_broken,breaks,revives,"
           "full_bar_to_end";
}

std::string BalanceCsv::Row(const RunResult& r) {
    std::string row;
    row += std::to_string(r.level) + ',' + std::to_string(r.seed) + ',' + (r.passed ? "1" : "0") + ',';
    // A failed run still gets its comma with nothing before it, so later values stay under their
    // headings.
    row += QuotedField(r.cause) + ',' + (r.passed ? Seconds(r.timeToPass) : std::string()) + ',';
    row +=
        std::to_string(r.score) + ',' + std::to_string(r.coins) + ',' + std::to_string(r.rollsThrown) + ',';
    row += std::to_string(r.blocksBroken) + ',' + std::to_string(r.breaks) + ',' + std::to_string(r.revives);
    row += ',' + (r.passed && r.fullBarToEnd >= 0 ? Seconds(r.fullBarToEnd) : std::string());
    return row;
}

std::string BalanceCsv::Text(const std::vector<RunResult>& runs) {
    std::string text = std::string(Header()) + '\n';
    for (const RunResult& r : runs) text += Row(r) + '\n';
    return text;
}

bool BalanceCsv::Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                       std::string& error) {
    return TextFile::Replace(path, Text(runs), error);
}

std::string BalanceCsv::Quoted(const std::string& s) {
    return QuotedField(s);
}

std::string BalanceCsv::Header(const CsvExtras& extras) {
    std::string header = Header();
    for (const Sweep& sweep : extras.sweeps) header += ',' + QuotedField(sweep.field);
    if (extras.targets) header += ",off_target";
    return header;
}

std::string BalanceCsv::Row(const RunResult& run, const CsvExtras& extras) {
    std::string row = Row(run);
    if (!extras.sweeps.empty()) {
        // Variant numbers count from 1, so variant 3 reads variants[2]. Zero or a number past the
        // end gives null, and each sweep column is then left empty rather than dropped.
        const Variant* v = run.variant > 0 && static_cast<size_t>(run.variant) <= extras.variants.size()
                               ? &extras.variants[static_cast<size_t>(run.variant - 1)]
                               : nullptr;
        for (size_t i = 0; i < extras.sweeps.size(); ++i)
            row += ',' + (v && i < v->values.size() ? QuotedField(v->values[i]) : std::string());
    }
    if (extras.targets) {
        auto it = extras.offTarget.find({run.level, run.variant});
        row += ',' + (it == extras.offTarget.end() ? std::string() : QuotedField(it->second));
    }
    return row;
}

std::string BalanceCsv::Text(const std::vector<RunResult>& runs, const CsvExtras& extras) {
    std::string text = Header(extras) + '\n';
    for (const RunResult& r : runs) text += Row(r, extras) + '\n';
    return text;
}

bool BalanceCsv::Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                       const CsvExtras& extras, std::string& error) {
    return TextFile::Replace(path, Text(runs, extras), error);
}

// Walks the line once, switching between quoted and plain text. It starts with one field, so an
// empty line gives one empty field, and a,"b,c", gives a, then b,c, then an empty one. An unquoted
// carriage return is dropped, so a line cut from a file with Windows endings reads the same.
std::vector<std::string> BalanceCsv::Fields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace balance
