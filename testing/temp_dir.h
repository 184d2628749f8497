#pragma once

// A temporary folder for fixture files, removed with everything in it when the test ends.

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
// The path of a file under tests/data.
std::u16string DataFile(std::string_view relative);

}  // namespace tallyforge::testing
