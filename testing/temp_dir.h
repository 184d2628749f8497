#pragma once

// A temporary folder for fixture files, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

namespace tallyforge::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    // The path of a file in the folder, as the system's 16-bit text.
    std::u16string File(std::string_view name) const;
    // Writes the bytes to a file in the folder and returns its path.
    std::u16string Write(std::string_view name, std::string_view bytes) const;

private:
    std::string path;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadBytes(const std::u16string& path);
bool Exists(const std::u16string& path);
// Removes a file; false when there was none to remove or it could not be removed.
bool RemoveFile(const std::u16string& path);
// The path of a file under tests/data.
std::u16string DataFile(std::string_view relative);

// The platform's part.
// A second name for an existing file (a hard link); false when that fails.
bool MakeHardLink(const std::u16string& existing, const std::u16string& link);
// The device that takes any bytes and keeps none: /dev/null, or NUL on Windows.
std::u16string NullDevice();
// Makes a folder, also at a path longer than 260 characters on Windows; false when that fails.
bool MakeFolder(const std::u16string& path);
// A new, empty folder for one test's files, under TMPDIR (Linux) or the user's temporary folder (Windows).
std::string MakeTempFolder();
// The path in the form the standard library passes to the system: the UTF-8 bytes on Linux (so that names
// that are not UTF-8 survive), UTF-16 on Windows.
std::filesystem::path NativePath(const std::u16string& path);

}  // namespace tallyforge::testing
