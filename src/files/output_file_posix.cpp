#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "base/encoding.h"
#include "files/output_file.h"
#include "files/partial_output.h"

namespace tallyforge {

namespace {

// Room in a file name for the marker and the random part; longer target names are cut in the hidden name.
constexpr std::size_t kNameKept = NAME_MAX - 48;

// The temporary files being written, for the interrupt handler, which may only look at plain memory. A slot
// is claimed (1), filled, then published (2); the handler removes what is published.
struct PartialSlot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
PartialSlot partialSlots[16];

int RegisterPartial(const std::string& path) noexcept {
    for (int i = 0; i < static_cast<int>(std::size(partialSlots)); ++i) {
        int expected = 0;
        PartialSlot& slot = partialSlots[i];
        if (slot.state.compare_exchange_strong(expected, 1)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(2);
            return i;
        }
    }
    return -1;  // more outputs at once than slots: an interrupt then leaves that one's temporary file
}

// The hidden file of that registration is finished or gone: an interrupt no longer removes it. -1 is none.
void UnregisterPartial(int registration) noexcept {
    if (registration >= 0) {
        partialSlots[registration].state.store(0);
    }
}

// Whether an output has been put in place: the work it was written for is done.
std::atomic<bool> outputInPlace{false};

extern "C" void RemovePartialsAndEnd(int signal) {
    bool writing = false;
    for (PartialSlot& slot : partialSlots) {
        if (slot.state.load() == 2) {
            ::unlink(slot.path);
            writing = true;
        }
    }
    if (outputInPlace.load() && !writing) {
        return;  // the file is in place: the program reports it and ends by itself
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Holds back SIGINT and SIGTERM for its lifetime; a signal that comes meanwhile is handled afterwards.
class InterruptsHeld {
public:
    InterruptsHeld() {
        sigset_t interrupts;
        sigemptyset(&interrupts);
        sigaddset(&interrupts, SIGINT);
        sigaddset(&interrupts, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &interrupts, &saved);
    }
    ~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t saved{};
};

// Creates the hidden file beside target: exclusively, never through a link, with the mode that creating
// the target directly would give (the umask applies). -1 when the folder does not allow it.
int CreateTemporary(const std::string& target, std::string& tempPath) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "." + name.substr(0, kNameKept) + std::string(kPartialOutputMarker) +
                   RandomPart(static_cast<std::uint64_t>(::getpid()));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Whether a failure to create the hidden file means that the folder does not allow it, so that writing the
// target in place is the way left; a full disk or a quota is no reason to empty the earlier file.
bool FolderRefusedTemporary(int error) {
    return error == EACCES || error == EPERM || error == ENAMETOOLONG || error == EINVAL || error == ENOENT ||
           error == ENOTDIR;
}

}  // namespace

std::unique_ptr<OutputTextFile> CreateOutputText(std::u16string_view path) {
    const std::string native = ToUtf8(path);
    if (native.empty() || native.size() >= PATH_MAX) {
        return nullptr;
    }
    // Where renaming would be wrong the file is written in place: a device or FIFO is no file to replace,
    // a file with other hard links would lose them, and a folder without room for the hidden file (but a
    // writable target) leaves no other way.
    std::string target = native;
    struct stat existing {};
    bool exists = false;
    bool inPlace = false;
    if (::lstat(native.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            // Replace the file the link points to, so that the link stays; a dangling link is followed by
            // creating the file, as writing through it would.
            char resolved[PATH_MAX];
            if (::realpath(native.c_str(), resolved) != nullptr && ::stat(resolved, &existing) == 0) {
                target = resolved;
            } else {
                inPlace = true;
            }
        }
        exists = !inPlace;
        if (exists && (!S_ISREG(existing.st_mode) || existing.st_nlink > 1)) {
            inPlace = true;
        }
        if (exists && !inPlace && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            return nullptr;  // a file we may not write is not replaced either
        }
    } else if (errno != ENOENT) {
        inPlace = true;  // let opening tell what is wrong
    }
    if (!inPlace) {
        // An interrupt between creating the hidden file and registering it would leave it behind.
        const InterruptsHeld held;
        std::string tempPath;
        const int fd = CreateTemporary(target, tempPath);
        if (fd >= 0) {
            if (exists) {
                // Owner first: changing it clears the set-id bits that the mode then restores.
                if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
                    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
                }
                ::fchmod(fd, existing.st_mode & 07777);
            }
            const int registration = RegisterPartial(tempPath);
            return std::unique_ptr<OutputTextFile>(new OutputTextFile(
                static_cast<NativeHandle>(fd), std::move(tempPath), std::move(target), registration));
        }
        if (!FolderRefusedTemporary(errno)) {
            return nullptr;
        }
    }
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<OutputTextFile>(
        new OutputTextFile(static_cast<NativeHandle>(fd), std::string(), native, -1));
}

std::unique_ptr<OutputTextFile> OpenStandardOutputText() {
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<OutputTextFile>(new OutputTextFile(static_cast<NativeHandle>(fd), std::string(), "-", -1));
}

void RemovePartialOutputsOnInterrupt() {
    outputInPlace.store(false);  // a process forked from one that has written counts from its own start
    struct sigaction action {};
    action.sa_handler = RemovePartialsAndEnd;
    action.sa_flags = SA_RESTART;  // an interrupt after the work is done must not fail the report's writes
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void OutputTextFile::RemoveTemporaryFile() noexcept {
    ::unlink(tempPath.c_str());
    UnregisterPartial(registration);
    registration = -1;
}

long OutputTextFile::WriteRaw(const char* bytes, std::size_t count) {
    ssize_t wrote;
    do {
        wrote = ::write(static_cast<int>(handle), bytes, count);
    } while (wrote < 0 && errno == EINTR);
    if (wrote < 0) {
        osError = errno;
    }
    return static_cast<long>(wrote);
}

int OutputTextFile::CloseFile() noexcept {
    return ::close(static_cast<int>(handle)) != 0 && errno != EINTR ? errno : 0;
}

void TakeFileSizeLimitAsWriteError() {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
}

int OutputTextFile::PutInPlace() {
    // An interrupt between the rename and the end of the registration would report a file in place as
    // interrupted, and remove by its old name what may be another program's file by now.
    const InterruptsHeld held;
    // No flush to disk before the rename: the task file can always be made again from its inputs.
    if (!WritesInPlace()) {
        if (::rename(tempPath.c_str(), targetPath.c_str()) != 0) {
            return errno;
        }
        if (afterRename) {
            afterRename();
        }
        UnregisterPartial(registration);
        registration = -1;
    }
    outputInPlace.store(true);
    return 0;
}

}  // namespace tallyforge
