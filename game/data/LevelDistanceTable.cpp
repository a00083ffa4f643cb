/*
 * Turns the bytes of a level table into rows and answers distance lookups from them. Parse empties
 * the shared static list and map, lets Decode supply the rows, logs its messages and then indexes
 * the rows by Id; Encode writes the same layout back. GetCompleteDistance reads what the last
 * Parse left, so before the first one it logs an error and answers the fallback.
 */
#include "game/data/LevelDistanceTable.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace game {

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kRowSize = 8;

// Little-endian on every host, whatever its own byte order.
uint32_t ReadU32(const unsigned char* p) {
    // The bytes 2C 01 00 00 give 0x2C + (1 << 8) = 300. Each byte is widened to uint32_t before
    // its shift, so a top byte of 0x80 or more never shifts into the sign bit of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void WriteU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<LevelDistanceTable::Value> LevelDistanceTable::Decode(std::string_view bytes,
                                                                  std::vector<std::string>& errors) {
    std::vector<Value> rows;
    if (bytes.size() < kHeaderSize) {
        errors.push_back(
            fmt::format("the file is {} bytes long, too short to hold its row count", bytes.size()));
        return rows;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int32_t count = static_cast<int32_t>(ReadU32(data));
    // A stored count with its top bit set reads as negative and is refused here, so the cast to
    // size_t below cannot turn it into a huge number.
    if (count <= 0) {
        errors.push_back(fmt::format("the file says it holds {} rows; a table needs at least one", count));
        return rows;
    }
    // Trust the count only as far as the bytes go: a huge count in a short
    // file must not reserve or read what is not there.
    size_t present = (bytes.size() - kHeaderSize) / kRowSize;
    size_t wanted = static_cast<size_t>(count);
    if (present < wanted)
        errors.push_back(
            fmt::format("the file promises {} rows but holds only {} complete ones ({} bytes); "
                        "keeping those",
                        count, present, bytes.size()));
    // A 25-byte file that promises 3 rows has (25 - 4) / 8 = 2 complete ones: two rows are read
    // and the 5 bytes after them are left alone.
    size_t n = present < wanted ? present : wanted;
    rows.reserve(n);
    std::unordered_set<int> seen;
    seen.reserve(n);
    // A file of a million bad rows gets a few words each and a count, not a
    // million lines in the log.
    constexpr size_t kRowErrorsNamed = 8;
    size_t rowErrors = 0;
    // Counts every bad row but answers true just for the first eight; with 11 bad rows, eight are
    // named and the closing message reports 3 more.
    auto nameThisOne = [&] { return rowErrors++ < kRowErrorsNamed; };
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* row = data + kHeaderSize + kRowSize * i;
        Value v;
        v.Id = static_cast<int32_t>(ReadU32(row));
        uint32_t bits = ReadU32(row + 4);
        // Copies the bit pattern as it is; a cast would convert the integer's value, and reading
        // it through a float pointer would break the aliasing rules.
        std::memcpy(&v.CompleteDistance, &bits, sizeof bits);
        // A distance that is not a positive number would never be reached.
        if (!std::isfinite(v.CompleteDistance) || v.CompleteDistance <= 0) {
            if (nameThisOne())
                errors.push_back(
                    fmt::format("row {} (Id {}) has distance {}, not a positive number; row skipped", i, v.Id,
                                v.CompleteDistance));
            continue;
        }
        // Reached only by rows with a good distance, so a bad row does not claim its Id and a
        // later good row with the same Id is still kept.
        if (!seen.insert(v.Id).second) {
            if (nameThisOne())
                errors.push_back(fmt::format("row {} repeats Id {}; the earlier row is kept", i, v.Id));
            continue;
        }
        rows.push_back(v);
    }
    if (rowErrors > kRowErrorsNamed)
        errors.push_back(
            fmt::format("{} more rows were skipped for the same reasons", rowErrors - kRowErrorsNamed));
    if (rows.empty() && errors.empty()) errors.push_back("the file holds no usable rows");
    return rows;
}

std::string LevelDistanceTable::Encode(const std::vector<Value>& rows) {
    std::string out;
    out.reserve(kHeaderSize + kRowSize * rows.size());
    WriteU32(out, static_cast<uint32_t>(rows.size()));
    for (const Value& v : rows) {
        WriteU32(out, static_cast<uint32_t>(v.Id));
        uint32_t bits;
        std::memcpy(&bits, &v.CompleteDistance, sizeof bits);
        WriteU32(out, bits);
    }
    return out;
}

void LevelDistanceTable::Parse(std::string_view bytes) {
    valueList.clear();
    valueDic.clear();
    std::vector<std::string> errors;
    valueList = Decode(bytes, errors);
    for (const auto& e : errors) engine::Log::Error("LevelDistance table: {}", e);
    if (valueList.empty())
        engine::Log::Error("LevelDistance table: no rows; every level uses {} units",
                           kFallbackCompleteDistance);
    for (const Value& v : valueList) valueDic.emplace(v.Id, v);
}

float LevelDistanceTable::GetCompleteDistance(int level) {
    auto it = valueDic.find(level);
    if (it != valueDic.end()) return it->second.CompleteDistance;
    if (!valueList.empty()) return valueList.back().CompleteDistance;
    engine::Log::Error("LevelDistance table is empty; level {} uses the default distance {}", level,
                       kFallbackCompleteDistance);
    return kFallbackCompleteDistance;
}

}  // namespace game
