#include "app/balance/TextFile.h"

#include "engine/app/FileWrite.h"
#include "engine/core/AssetPath.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace balance {

bool TextFile::Replace(const std::filesystem::path& path, std::string_view text, std::string& error) {
    // The report goes into the folder the tool made; a missing one is an error, not made here.
    std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        error = "cannot write '" + path.string() + "': no folder '" + folder.string() + "'";
        return false;
    }
    engine::FileWriteError why;
    if (engine::ReplaceFileAtomically(path.string(), path.string() + ".part.", text, why)) return true;
    error = "cannot write '" + path.string() + "': " + why.what + ": " + std::strerror(why.err);
    return false;
}

bool TextFile::Read(const std::filesystem::path& path, std::string& text, std::string& error, size_t limit) {
    // What a worker left: a pipe there must not stop the tool and its
    // watchdog, so it is opened without waiting and read only when it is a
    // regular file.
    std::string data, why;
    if (!engine::AssetPath::ReadFile(path.string(), limit, data, &why)) {
        error = why.rfind("is ", 0) == 0 ? "'" + path.string() + "' " + why
                                         : "cannot read '" + path.string() + "': " + why;
        return false;
    }
    text = std::move(data);
    return true;
}

}  // namespace balance
