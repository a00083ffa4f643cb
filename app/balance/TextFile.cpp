/*
 * Replaces and reads whole files, reporting failures as a sentence that names the path. The
 * replacing is left to the engine's atomic write, and a read hands its text over only once it is
 * complete.
 */
#include "app/balance/TextFile.h"

#include "engine/app/FileWrite.h"

#include <cerrno>
#include <cstring>
#include <fstream>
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    std::string data;
    char buf[4096];
    // The last block is usually short, which makes read() fail though bytes arrived; gcount()
    // catches them. 5000 bytes come as 4096, then 904.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, static_cast<size_t>(in.gcount()));
        // Checked per block, so an endless file is dropped soon after the limit; exactly `limit`
        // bytes still pass.
        if (data.size() > limit) {
            error = "'" + path.string() + "' is larger than " + std::to_string(limit) + " bytes";
            return false;
        }
    }
    text = std::move(data);
    return true;
}

}  // namespace balance
