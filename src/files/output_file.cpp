/*
 * Gathers output bytes in memory and decides at closing whether they take the target's name.
 * WriteBytes fills the buffer and Flush empties it through the platform's WriteRaw; a failure sets
 * a flag that stops further writes and that Close checks before the rename. A temporary file
 * replaces its target only through Close, since destruction alone discards it.
 */
#include "files/output_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <utility>

#include "base/messages.h"
#include "files/partial_output.h"

namespace tallyforge {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

}  // namespace

// Twelve hex digits from the low 48 bits of the mixed value; the counter sets apart calls that
// read the same clock tick.
std::string RandomPart(std::uint64_t processId) {
    static std::atomic<unsigned> counter{0};
    std::uint64_t x = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (processId << 32) ^ (std::uint64_t{counter++} * 0x9E3779B97F4A7C15u);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 29;
    std::string text(12, '0');
    for (char& digit : text) {
        digit = "0123456789abcdef"[x & 0xF];
        x >>= 4;
    }
    return text;
}

OutputWriteError::OutputWriteError() : DescribedError(std::u16string(messages::kOutputWriteFailed)) {}

OutputTextFile::OutputTextFile(NativeHandle file, std::string temporary, std::string target, int slot)
    : handle(file),
      tempPath(std::move(temporary)),
      targetPath(std::move(target)),
      registration(slot),
      buffer(new char[kBufferSize]) {}

OutputTextFile::~OutputTextFile() {
    if (handle == kNoHandle) {
        return;
    }
    if (WritesInPlace()) {
        Close();  // what was written stays, as it always has for a file written in place
        return;
    }
    CloseFile();
    handle = kNoHandle;
    RemoveTemporaryFile();
}

void OutputTextFile::Close() {
    if (handle == kNoHandle) {
        return;
    }
    Flush();
    if (const int error = CloseFile(); error != 0) {
        // Network and quota file systems may only report a failed write when the file is closed.
        if (!failed) {
            // An earlier write's error code is kept, as it tells the first cause.
            osError = error;
        }
        failed = true;
    }
    handle = kNoHandle;
    if (!failed) {
        // Also called when writing in place, where it renames nothing but still marks the output
        // as done.
        if (const int error = PutInPlace(); error != 0) {
            osError = error;
            failed = true;
        }
    }
    if (failed && !WritesInPlace()) {
        RemoveTemporaryFile();
    }
}

void OutputTextFile::Flush() {
    std::size_t done = 0;
    while (done < used && !failed) {
        const long wrote = WriteRaw(buffer.get() + done, used - done);
        if (wrote < 0) {
            failed = true;
        } else {
            // A write may take fewer bytes than asked, so the next one starts where it stopped.
            done += static_cast<std::size_t>(wrote);
        }
    }
    used = 0;  // after a failure the rest is dropped; the file is already known to be incomplete
}

void OutputTextFile::WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        // A full buffer is flushed only when more bytes follow: with 6 bytes free, 10 bytes go in
        // as 6, a flush, then 4.
        if (used == kBufferSize) {
            Flush();
            if (failed) {
                throw OutputWriteError();
            }
        }
        const std::size_t take = std::min(bytes.size(), kBufferSize - used);
        std::memcpy(buffer.get() + used, bytes.data(), take);
        used += take;
        bytes.remove_prefix(take);
    }
}

}  // namespace tallyforge
