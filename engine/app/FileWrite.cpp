/*
 * Replaces a file by writing the bytes to a temporary, flushing it and renaming it over the
 * target, then calls the one registered listener. RemoveLeftoverTemporaries clears what an
 * interrupted run left, recognising the files through IsTemporaryName.
 */
#include "engine/app/FileWrite.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {
FileWrittenListener gFileWritten = nullptr;
}  // namespace

void SetFileWrittenListener(FileWrittenListener listener) {
    gFileWritten = listener;
}

void NotifyFileWritten(const std::string& path) {
    if (gFileWritten) gFileWritten(path);
}

// The length is checked first, so exactly six characters follow the prefix: for "device.id.tmp."
// (14) a name must have 20, as "device.id.tmp.a1B2c3" does.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size()))
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z')) return false;
    return true;
}

int RemoveLeftoverTemporaries(const std::string& folder, std::string_view prefix) {
    // A write killed between making its temporary and renaming it leaves
    // that file behind; nothing ever reads it, and mkstemp never reuses it.
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop is skipped and the answer is 0.
    std::filesystem::directory_iterator it(std::filesystem::path(folder.empty() ? "." : folder), ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().native(), prefix)) continue;
        std::error_code typeError;
        // The link test is needed because is_regular_file follows links and would accept one that
        // points to a file.
        if (it->is_symlink(typeError) || !it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        // False without an error means the file was already gone: neither counted nor logged.
        if (std::filesystem::remove(it->path(), removeError))
            ++removed;
        else if (removeError)
            Log::Warning("Cannot remove the leftover temporary file '{}': {}", it->path().string(),
                         removeError.message());
    }
    if (removed > 0)
        Log::Info("Removed {} temporary file(s) '{}*' left by an interrupted write in '{}'", removed,
                  std::string(prefix), folder);
    return removed;
}

// On failure errno is left as write set it, for the caller to report.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& temporaryPrefix,
                           std::string_view bytes, FileWriteError& error) {
    auto fail = [&error](const char* what, int err) {
        error.what = what;
        error.err = err;
        return false;
    };
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return fail("cannot create its folder", ec.value());
    }
    std::string tmp = temporaryPrefix + "XXXXXX";
    // mkstemp fills in the six X characters in place, so tmp holds the real name from here on.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return fail("cannot create a temporary file", errno);
    // The error number comes in as an argument because close and unlink may change errno.
    auto abandon = [&](const char* what, int err, bool close) {
        if (close) ::close(fd);
        ::unlink(tmp.c_str());
        return fail(what, err);
    };
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        return abandon("cannot write the temporary file", errno, true);
    // Must come before the rename, or a power loss could leave the new name on incomplete
    // contents.
    if (::fsync(fd) != 0) return abandon("cannot flush the temporary file", errno, true);
    // After a failed close the descriptor must not be closed again, as its number may already be
    // reused.
    if (::close(fd) != 0) return abandon("cannot close the temporary file", errno, false);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("cannot replace the file", errno, false);
    // Make the rename itself durable; failing here loses nothing already written.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    NotifyFileWritten(path);
    return true;
}

}  // namespace engine
