#pragma once

// What the readers' tests share: how many files the process holds open, to show that a reader closed its
// file on the way out; a lock held by a second descriptor, as another program would hold it; and the check
// that a failed read showed exactly one message and abandoned the conversion.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/failure.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace tallyforge::testing {

inline int CountOpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Holds an exclusive lock on a file through its own descriptor for as long as it lives.
class HeldLock {
public:
    explicit HeldLock(const std::u16string& path) : fd(::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot lock " + ToUtf8(path));
    }
    ~HeldLock() { ::close(fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd;
};

// Runs read(ui), which must show exactly the message, throw ConversionAborted and leave no file open.
// Returns the fake for further checks.
template <class Read>
RecordingUi ExpectOneMessageAndAbort(Read&& read, const std::u16string& message) {
    RecordingUi ui;
    const int openBefore = CountOpenDescriptors();
    EXPECT_THROW(read(ui), ConversionAborted);
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{message});
    EXPECT_EQ(CountOpenDescriptors(), openBefore);
    return ui;
}

// A path that a reader cannot read, and the one message it shows for it.
struct PathCase {
    const char* name;
    std::u16string path;
    std::u16string message;
};

// The paths that a reader opening for lines cannot read: none, nothing there, a folder, and a file that
// another program holds (locked, which the caller keeps locked).
inline std::vector<PathCase> UnreadablePaths(const TempDir& dir, const std::u16string& locked,
                                             const std::u16string& missingMessage) {
    const std::u16string folder = FromUtf8(dir.Path());
    return {
        {"missing file", dir.File("missing.csv"), missingMessage},
        {"empty path", u"", missingMessage},
        {"folder", folder, u"Access to " + folder + u" was denied."},
        {"held by another program", locked, u"A sharing violation occurred while accessing " + locked + u"."},
    };
}

}  // namespace tallyforge::testing
