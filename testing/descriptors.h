#pragma once

// Open files of this process, to show that a reader or a conversion closed everything on the way out, and a
// file held through a second descriptor or handle, as another program would hold it.

#include <cstdint>
#include <string>

namespace tallyforge::testing {

// Open descriptors (Linux) or handles (Windows) of this process; the one used for counting cancels out
// between two counts.
int CountOpenDescriptors();

// Holds a file as a program that writes it would, for as long as it lives: on Linux an exclusive lock
// through its own descriptor, on Windows a handle open for writing that lets others read and write.
class HeldLock {
public:
    explicit HeldLock(const std::u16string& path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // False when the file could not be opened so, as while a reader keeps writers out.
    bool Locked() const noexcept { return locked; }

private:
    std::intptr_t handle;  // a descriptor, or a HANDLE on Windows
    bool locked = false;
};

}  // namespace tallyforge::testing
