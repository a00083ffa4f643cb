// curlwood-table: writes the binary level distance table from a text table
// and prints a binary table back as text.
//
//     curlwood-table write LevelDistance.txt LevelDistance.bytes
//     curlwood-table print LevelDistance.bytes
//
// The text holds one row per line, "Id CompleteDistance"; '#' starts a
// comment. Bad input is refused with the line and the reason (exit 2), and
// nothing is written.
#include "game/data/LevelDistanceTable.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Row = game::LevelDistanceTable::Value;

// Exit status for wrong arguments, an input file that cannot be read, and rows or bytes that are
// refused; kIoFailure is returned only when the output cannot be written.
constexpr int kBadInput = 2;
constexpr int kIoFailure = 1;

const char* kUsage =
    "usage: curlwood-table write IN.txt OUT.bytes   text table -> binary table\n"
    "       curlwood-table print FILE.bytes         binary table -> text on stdout\n"
    "Text rows: \"Id CompleteDistance\" (whole number, positive distance), one per line; '#' comments.\n";

// Binary mode keeps the bytes as they are, which an encoded table needs. An empty file counts as
// success and gives an empty string.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

// Whole-token numbers only: "12abc" or "1e999" is an error, not 12 or inf.
bool ParseId(const std::string& s, int& out) {
    // strtoll sets errno on overflow but does not clear it, so a value left by an earlier call
    // would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // long long is wider than int, so the range is checked before the cast: 3000000000 converts
    // without an error and is refused here.
    if (errno != 0 || end == s.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
bool ParseDistance(const std::string& s, float& out) {
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // A typed "inf" or "nan" converts with no errno, and v <= 0 is false for both, so isfinite has
    // to refuse them.
    if (errno != 0 || end == s.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
    out = v;
    return true;
}

// Reports each bad line and carries on, so one run shows the faults of the whole file. rows may
// hold the good ones even when the result is false, so the caller must check it before using them.
bool ParseText(const std::string& path, const std::string& text, std::vector<Row>& rows) {
    std::istringstream in(text);
    std::string line;
    std::unordered_map<int, int> lineOfId;
    int lineNo = 0;
    bool ok = true;
    auto bad = [&](const std::string& why) {
        std::fprintf(stderr, "curlwood-table: %s:%d: %s\n", path.c_str(), lineNo, why.c_str());
        ok = false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Cutting the comment first lets "3 40 # note" split into two tokens, and leaves a
        // comment-only line with none, to be skipped but still counted in lineNo.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string t; fields >> t;) tokens.push_back(t);
        if (tokens.empty()) continue;
        if (tokens.size() != 2) {
            bad(fmt::format("expected \"Id CompleteDistance\", found {} fields", tokens.size()));
            continue;
        }
        Row row;
        if (!ParseId(tokens[0], row.Id)) {
            bad(fmt::format("Id '{}' is not a whole number", tokens[0]));
            continue;
        }
        if (!ParseDistance(tokens[1], row.CompleteDistance)) {
            bad(fmt::format("CompleteDistance '{}' is not a positive number", tokens[1]));
            continue;
        }
        auto [it, fresh] = lineOfId.emplace(row.Id, lineNo);
        if (!fresh) {
            bad(fmt::format("Id {} is already given on line {}", row.Id, it->second));
            continue;
        }
        rows.push_back(row);
    }
    if (ok && rows.empty()) {
        std::fprintf(stderr, "curlwood-table: %s: no rows; a table needs at least one\n", path.c_str());
        ok = false;
    }
    return ok;
}

int Write(const std::string& inPath, const std::string& outPath) {
    std::string text;
    if (!ReadFile(inPath, text)) {
        std::fprintf(stderr, "curlwood-table: cannot read '%s'\n", inPath.c_str());
        return kBadInput;
    }
    std::vector<Row> rows;
    if (!ParseText(inPath, text, rows)) return kBadInput;
    std::string bytes = game::LevelDistanceTable::Encode(rows);
    // Parsing is finished before the output is opened, because trunc empties an existing file at
    // once.
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    // flush pushes the buffered bytes out here, so a failed write is noticed while it can still
    // change the exit status.
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
        std::fprintf(stderr, "curlwood-table: cannot write '%s'\n", outPath.c_str());
        return kIoFailure;
    }
    return 0;
}

int Print(const std::string& path) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "curlwood-table: cannot read '%s'\n", path.c_str());
        return kBadInput;
    }
    std::vector<std::string> errors;
    std::vector<Row> rows = game::LevelDistanceTable::Decode(bytes, errors);
    // The sound rows still print, so a damaged table can be repaired by hand.
    std::fputs("# Id  CompleteDistance\n", stdout);
    // {} gives a float the shortest text that reads back as the same value, so printed rows can be
    // written again without loss.
    for (const Row& r : rows) std::fputs(fmt::format("{} {}\n", r.Id, r.CompleteDistance).c_str(), stdout);
    for (const auto& e : errors) std::fprintf(stderr, "curlwood-table: %s: %s\n", path.c_str(), e.c_str());
    return errors.empty() ? 0 : kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
    if (args.size() == 2 && args[0] == "print") return Print(args[1]);
    std::fputs(kUsage, stderr);
    return kBadInput;
}
