// Whole-file writes for the report: written beside the target and renamed
// over it, so a reader (or an interrupted tool) never finds half a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace balance {

class TextFile {
public:
    static bool Replace(const std::filesystem::path& path, std::string_view text, std::string& error);
    /// The whole file, or false with `error` set (missing, unreadable, larger than `limit`).
    static bool Read(const std::filesystem::path& path, std::string& text, std::string& error,
                     size_t limit = 1 << 20);
};

}  // namespace balance
