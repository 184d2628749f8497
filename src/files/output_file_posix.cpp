#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/encoding.h"

namespace tallyforge {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

}  // namespace

std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path) {
    const std::string native = ToUtf8(path);
    if (native.empty() || native.size() >= PATH_MAX) {
        return nullptr;
    }
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<OutputTextFile>(new OutputTextFile(fd));
}

OutputTextFile::OutputTextFile(int descriptor) : fd(descriptor), buffer(new char[kBufferSize]) {}

OutputTextFile::~OutputTextFile() {
    Close();
}

void OutputTextFile::Flush() {
    std::size_t done = 0;
    while (done < used && !failed) {
        const ssize_t wrote = ::write(fd, buffer.get() + done, used - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed = true;
            osError = errno;
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    used = 0;  // after a failure the rest is dropped; the file is already known to be incomplete
}

void OutputTextFile::WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used == kBufferSize) {
            Flush();
        }
        const std::size_t take = std::min(bytes.size(), kBufferSize - used);
        std::memcpy(buffer.get() + used, bytes.data(), take);
        used += take;
        bytes.remove_prefix(take);
    }
}

void OutputTextFile::Close() {
    if (fd < 0) {
        return;
    }
    Flush();
    if (::close(fd) != 0 && errno != EINTR) {
        // Network and quota file systems may only report a failed write when the file is closed.
        if (!failed) {
            osError = errno;
        }
        failed = true;
    }
    fd = -1;
}

}  // namespace tallyforge
