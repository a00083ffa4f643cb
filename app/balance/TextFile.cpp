#include "app/balance/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace balance {

bool TextFile::Replace(const std::filesystem::path& path, std::string_view text, std::string& error) {
    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write '" + temp.string() + "': " + std::strerror(errno);
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            error = "cannot write '" + temp.string() + "' (disk full?)";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot move '" + temp.string() + "' to '" + path.string() + "': " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool TextFile::Read(const std::filesystem::path& path, std::string& text, std::string& error, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    std::string data;
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, static_cast<size_t>(in.gcount()));
        if (data.size() > limit) {
            error = "'" + path.string() + "' is larger than " + std::to_string(limit) + " bytes";
            return false;
        }
    }
    text = std::move(data);
    return true;
}

}  // namespace balance
