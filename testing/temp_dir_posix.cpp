/*
 * Creates the fixture folder, hard links and subfolders through POSIX calls, which take the 16-bit
 * paths as UTF-8.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "base/encoding.h"
#include "testing/temp_dir.h"

namespace tallyforge::testing {

std::string MakeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and gives /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tallyforge-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern then names the new folder, which only its
    // owner can enter.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

std::u16string NullDevice() {
    return u"/dev/null";
}

bool MakeHardLink(const std::u16string& existing, const std::u16string& link) {
    return ::link(ToUtf8(existing).c_str(), ToUtf8(link).c_str()) == 0;
}

bool MakeFolder(const std::u16string& path) {
    return ::mkdir(ToUtf8(path).c_str(), 0755) == 0;
}

std::filesystem::path NativePath(const std::u16string& path) {
    return std::filesystem::path(ToUtf8(path));
}

}  // namespace tallyforge::testing
