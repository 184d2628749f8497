#pragma once

// The task file as it is written: bytes exactly as the writer composes them, buffered and written in large
// blocks. A failed write or close is remembered, so that a full disk is never taken for success.

#include <memory>
#include <string>
#include <string_view>

namespace tallyforge {

class OutputTextFile {
public:
    ~OutputTextFile();
    OutputTextFile(const OutputTextFile&) = delete;
    OutputTextFile& operator=(const OutputTextFile&) = delete;

    // Writes bytes exactly as given; the task-file writer composes its lines with their CR LF already.
    void WriteBytes(std::string_view bytes);

    // Flushes and closes. Safe to call twice; the destructor closes too.
    void Close();
    // True once any write or the close has failed.
    bool Failed() const noexcept { return failed; }
    int GetOsError() const noexcept { return osError; }

private:
    friend std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path);
    explicit OutputTextFile(int fd);
    void Flush();

    int fd;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    bool failed = false;
    int osError = 0;
};

// Creates the file, or empties an existing one, for writing; other programs may still open it. nullptr
// when it cannot be opened (a missing folder, no right to write, a folder of that name).
std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path);

}  // namespace tallyforge
