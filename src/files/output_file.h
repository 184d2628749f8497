#pragma once

// The task file as it is written: bytes exactly as the writer composes them, buffered and written in large
// blocks. The bytes go to a new hidden file beside the target, which is renamed over the target only once
// every byte has been written and the file closed without error; until then, and after any failure, the
// earlier task file stays as it was. A failed write or close is remembered, so that a full disk is never
// taken for success.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "files/native_handle.h"

namespace tallyforge {

// A write to the task file failed (a full disk, a quota, a file size limit); thrown at once, so that no
// more is composed for a file that cannot take it.
class OutputWriteError : public DescribedError {
public:
    OutputWriteError();
};

class OutputTextFile {
public:
    // Abandons a file that was not closed: its temporary file is removed and the target stays as it was.
    ~OutputTextFile();
    OutputTextFile(const OutputTextFile&) = delete;
    OutputTextFile& operator=(const OutputTextFile&) = delete;

    // Writes bytes exactly as given; the task-file writer composes its lines with their CR LF already.
    // Throws OutputWriteError once a write has failed.
    void WriteBytes(std::string_view bytes);

    // Flushes, closes and puts the file in place of the target. Safe to call twice. Afterwards Failed() says
    // whether the target now holds every byte; after a failure the target is as it was before. An interrupt
    // that comes while the file is put in place is handled once it is there (see
    // RemovePartialOutputsOnInterrupt).
    void Close();
    // True once any write, the close or the renaming has failed.
    bool Failed() const noexcept { return failed; }
    int GetOsError() const noexcept { return osError; }
    // True when the target is written directly, as for a device, a FIFO or a file with other hard links.
    bool WritesInPlace() const noexcept { return tempPath.empty(); }

    // A seam for tests: called by Close right after the file has been renamed over the target, with interrupts
    // still held, where an interrupt that came during the rename is seen.
    void SetAfterRename(std::function<void()> call) { afterRename = std::move(call); }

private:
    friend std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path);
    friend std::unique_ptr<OutputTextFile> OpenStandardOutputText();
    OutputTextFile(NativeHandle file, std::string tempPath, std::string targetPath, int registration);
    void Flush();

    // The platform's part.
    // One write of up to count bytes: how many were written, or -1 with osError set. Repeated when a
    // signal interrupts it.
    long WriteRaw(const char* bytes, std::size_t count);
    // Closes the handle: 0, or the system's error code.
    int CloseFile() noexcept;
    // With interrupts held: renames the closed temporary file over the target in one step (nothing to rename
    // when writing in place), then ends its registration and counts the output as in place, so that no
    // interrupt comes between the rename and the end of the registration. 0, or the system's error code.
    int PutInPlace();
    void RemoveTemporaryFile() noexcept;

    NativeHandle handle;
    std::string tempPath;    // empty when writing in place
    std::string targetPath;  // what the temporary file is renamed to
    int registration;        // the slot that lets an interrupt remove the temporary file, or -1
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    bool failed = false;
    int osError = 0;
    std::function<void()> afterRename;
};

// Opens the task file for writing; nullptr when it cannot be written (a missing folder, no right to write,
// a folder of that name, a read-only file). A new file gets the mode that creating it directly would give;
// a replaced file keeps its permission bits, and its owner and group where the process may set them; a
// symbolic link stays and the file it points to is replaced. Other programs may open the file meanwhile.
std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path);

// The process's standard output, written in place through a handle of its own, so that closing the file
// leaves the standard output open; nullptr when the process has none.
std::unique_ptr<OutputTextFile> OpenStandardOutputText();

// Makes SIGINT and SIGTERM (Ctrl+C and the console's other ends on Windows) remove the temporary file of every
// task file still being written, then end the process as the signal would have. Once a file has been put in
// place after this call and none is being written, the work is done: an interrupt then no longer ends the
// process, which reports its success and ends by itself. For a program that owns its process and writes one
// output, such as the command line.
void RemovePartialOutputsOnInterrupt();

// Makes a write beyond the process's file size limit (ulimit -f) fail with an error, which is reported and
// removes the temporary file as any failed write does, instead of ending the process by SIGXFSZ. For every
// program, at its start; nothing to do on Windows.
void TakeFileSizeLimitAsWriteError();

// Part of the hidden name of a task file being written: ".<name>.tallyforge-partial-<random>".
inline constexpr std::string_view kPartialOutputMarker = ".tallyforge-partial-";

}  // namespace tallyforge
