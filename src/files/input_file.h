#pragma once

// Input text files: the two ways of opening, and lines and numbers read one byte per character. Failures
// are FileErrors (files/file_error.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_error.h"

namespace tallyforge {

// An open input file with its read position, its end and error flags, and a 64 KiB read buffer.
class InputTextFile {
public:
    ~InputTextFile();
    InputTextFile(const InputTextFile&) = delete;
    InputTextFile& operator=(const InputTextFile&) = delete;

    // Reads the next line without its line end; false at the end of the data. Throws FileError (general
    // failure) when the operating system fails the read before any character of the line.
    bool ReadTextLine(std::u16string& line);
    // Reads up to n integers with the text layer's scanner; returns how many were stored.
    int ReadInts(int n, std::int32_t* values);
    bool AtEnd() const noexcept { return atEnd; }
    bool HasReadError() const noexcept { return readError; }
    // Closes the file. For a file opened for lines a failed close throws FileError (disk full).
    void Close();
    bool IsOpen() const noexcept { return fd >= 0; }

private:
    friend std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path);
    friend std::unique_ptr<InputTextFile> OpenForNumbers(std::u16string_view path);

    InputTextFile(int fd, std::u16string path, bool forLines);
    // Makes at least one byte available; false at the end of the data or on a read error.
    bool Fill();
    friend struct ByteSource;
    int Peek();  // next byte, or -1 at the end of the data
    void Skip() { ++pos; }

    int fd;
    std::u16string path;
    bool forLines;
    bool atEnd = false;
    bool readError = false;
    bool dataEnded = false;  // 0x1A or the end of the file was met; nothing more is read
    std::unique_ptr<char[]> buffer;
    std::size_t pos = 0;
    std::size_t limit = 0;
    std::string lineBytes;
};

// Opens an existing file for reading, holding an exclusive lock so that no other reader of this system
// and no cooperating program uses it meanwhile. Throws FileError.
std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path);

// Opens an existing file for reading, shared; nullptr when it cannot be opened.
std::unique_ptr<InputTextFile> OpenForNumbers(std::u16string_view path);

}  // namespace tallyforge
