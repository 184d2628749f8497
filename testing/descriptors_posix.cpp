#include "testing/descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/encoding.h"

namespace tallyforge::testing {

int CountOpenDescriptors() {
    // opendir rather than std::filesystem: no allocation that a sanitizer or an exhausted process could fail.
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int count = 0;
    while (::readdir(folder) != nullptr) {
        ++count;
    }
    ::closedir(folder);
    return count;
}

HeldLock::HeldLock(const std::u16string& path) : handle(::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC)) {
    locked = handle >= 0 && ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0;
}

HeldLock::~HeldLock() {
    if (handle >= 0) {
        ::close(static_cast<int>(handle));
    }
}

}  // namespace tallyforge::testing
