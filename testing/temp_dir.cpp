/*
 * Gives tests a folder that lasts as long as its TempDir, and reads, writes, checks and removes
 * files by path. The folder's path is kept as UTF-8 and file paths are handed out as UTF-16;
 * NativePath converts them just before the standard library opens or changes anything.
 */
#include "testing/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/encoding.h"

namespace tallyforge::testing {

TempDir::TempDir() : path(MakeTempFolder()) {}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may take rights away; give them back so that everything can be removed.
    const std::filesystem::path folder = NativePath(FromUtf8(path));
    // The folder itself comes first, since without rights on it the loop below could not list it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    // The iterator enters a subfolder only when it advances, so the rights added in the body are
    // in place before the subfolder is opened.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder, ignored);
}

std::u16string TempDir::File(std::string_view name) const {
    return FromUtf8(path + "/" + std::string(name));
}

std::u16string TempDir::Write(std::string_view name, std::string_view bytes) const {
    const std::string full = path + "/" + std::string(name);
    std::ofstream out(NativePath(FromUtf8(full)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write fixture " + full);
    }
    return FromUtf8(full);
}

std::string ReadBytes(const std::u16string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool Exists(const std::u16string& path) {
    std::error_code error;
    // With an error code, a lookup that fails gives false instead of throwing.
    return std::filesystem::exists(NativePath(path), error);
}

bool RemoveFile(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::remove(NativePath(path), error);
}

std::u16string DataFile(std::string_view relative) {
    return FromUtf8(std::string(TALLYFORGE_TEST_DATA) + "/" + std::string(relative));
}

}  // namespace tallyforge::testing
