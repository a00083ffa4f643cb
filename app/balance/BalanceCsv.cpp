#include "app/balance/BalanceCsv.h"

#include "app/balance/TextFile.h"

#include <cstdio>

namespace balance {

namespace {

std::string Quoted(const std::string& s) {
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
    row += Quoted(r.cause) + ',' + (r.passed ? Seconds(r.timeToPass) : std::string()) + ',';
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

}  // namespace balance
