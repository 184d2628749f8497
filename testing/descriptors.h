#pragma once

// Open files of this process, to show that a reader or a conversion closed everything on the way out, and a
// lock held through a second descriptor, as another program would hold it.

#include <string>

namespace tallyforge::testing {

// Open descriptors of this process; the one used for counting cancels out between two counts.
int CountOpenDescriptors();

// Holds an exclusive lock on a file through its own descriptor for as long as it lives, as another program
// would hold it.
class HeldLock {
public:
    explicit HeldLock(const std::u16string& path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // False when the file could not be opened or someone else holds a lock on it.
    bool Locked() const noexcept { return locked; }

private:
    int fd;
    bool locked = false;
};

}  // namespace tallyforge::testing
