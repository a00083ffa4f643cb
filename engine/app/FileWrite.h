// Writing the game's own small files so that a crash or a kill at any
// moment leaves the old file or the new one, never a torn one: the bytes go
// to a fresh temporary file beside the target, are flushed to disk, and the
// temporary is renamed over the target; the folder is synced so the rename
// itself lasts. The temporary names come from mkstemp, so a temporary left
// by a killed run is never reused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Why a write failed: the step (`what`) and the system's error number.
struct FileWriteError {
    const char* what = "";
    int err = 0;
};

/// Writes all `size` bytes to `fd`, retrying short and interrupted writes.
bool WriteAll(int fd, const char* data, size_t size);

/// Replaces `path` with `bytes` as described above. `temporaryPrefix` is the
/// temporary's path without the six characters mkstemp adds (it must lie in
/// the target's folder, or the rename is not atomic). Creates the folder when
/// it is missing. On failure the temporary is removed and `error` says why.
bool ReplaceFileAtomically(const std::string& path, const std::string& temporaryPrefix,
                           std::string_view bytes, FileWriteError& error);

/// True for a name ReplaceFileAtomically's temporary of `prefix` (a file
/// name, no folder) can have: the prefix, then mkstemp's six letters or digits.
bool IsTemporaryName(std::string_view fileName, std::string_view prefix);
/// Removes the temporaries of `prefix` a killed write left in `folder`
/// (regular files only, never a link); logs what it did. Answers how many.
int RemoveLeftoverTemporaries(const std::string& folder, std::string_view prefix);

/// Told of every file the game's own writers replaced or appended to, after
/// the write succeeded (the browser copies its data folder to lasting
/// storage then). One listener; null removes it.
using FileWrittenListener = void (*)(const std::string& path);
void SetFileWrittenListener(FileWrittenListener listener);
/// Writers call this after a successful write.
void NotifyFileWritten(const std::string& path);

}  // namespace engine
