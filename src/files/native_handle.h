#pragma once

// An open file as the file layer keeps it in its objects: a descriptor on Linux, a HANDLE on Windows. The
// platform's implementation files alone look inside.

#include <cstdint>

namespace tallyforge {

using NativeHandle = std::intptr_t;

// No open file: -1 is no descriptor, and on Windows it is INVALID_HANDLE_VALUE, never a file's handle.
inline constexpr NativeHandle kNoHandle = -1;

}  // namespace tallyforge
