#pragma once

// Input text files: opening for reading, shared with other readers, and lines and numbers read one byte per
// character from one stream, whatever kind of file it is (a regular file, a pipe, a FIFO). Failures are
// FileErrors (files/file_error.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_error.h"
#include "files/native_handle.h"

namespace tallyforge {

// An open input file with its read position, its end and error flags, and a 64 KiB read buffer.
class InputTextFile {
public:
    ~InputTextFile();
    InputTextFile(const InputTextFile&) = delete;
    InputTextFile& operator=(const InputTextFile&) = delete;

    // Reads the next line without its line end; false at the end of the data, and for a line whose first
    // byte is NUL (LastLineHadNul() then tells the two apart; AtEnd() does not when that line is the last). Throws
    // FileError (general failure) when the operating system fails the read before any character of the line, and
    // OutOfMemoryError for a physical line longer than kMaxLineBytes.
    bool ReadTextLine(std::u16string& line);
    // Whether the last line read contained a NUL byte, which ended it.
    bool LastLineHadNul() const noexcept { return lastLineHadNul; }
    // Whether anything but white space, NUL and 0x1A followed that NUL on the same physical line.
    bool LastLineDataAfterNul() const noexcept { return lastLineDataAfterNul; }
    // Whether the last line read ended with a line feed.
    bool LastLineEnded() const noexcept { return lastLineEnded; }
    // Reads up to n integers with the text layer's scanner; returns how many were stored.
    int ReadInts(int n, std::int32_t* values);
    bool AtEnd() const noexcept { return atEnd; }
    bool HasReadError() const noexcept { return readError; }

    // Up to n (at most 64 KiB) of the next bytes, without consuming them; fewer at the end of the data.
    std::string_view PeekBytes(std::size_t n);
    // Consumes the next byte, if there is one.
    void SkipByte();
    // Whether the data ended at a 0x1A byte and anything but white space, NUL and 0x1A follows it in the
    // file. Reads the rest of the file.
    bool HasDataAfterEndMark();
    // Whether the data ended at a 0x1A byte rather than at the end of the file.
    bool EndedAtMark() const noexcept { return afterEndMark != AfterEndMark::NoMark; }

    // The longest physical line that ReadTextLine takes: far beyond any real line (10,000,000 answers take
    // about 20 MB), short enough that a file without line ends cannot exhaust the machine.
    static constexpr std::size_t kMaxLineBytes = std::size_t{128} << 20;
    // Closes the file. A failed close throws FileError (disk full).
    void Close();
    bool IsOpen() const noexcept { return handle != kNoHandle; }

private:
    friend std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path);

    InputTextFile(NativeHandle file, std::u16string path);
    // Makes at least one byte available; false at the end of the data or on a read error.
    bool Fill();
    // Appends what one read gives to the buffered bytes; false at the end of the file or on a read error.
    bool ReadMore();
    // One read from the file: the bytes read, 0 at its end, -1 on an error. Repeated when a signal
    // interrupts it.
    long ReadRaw(char* into, std::size_t count);

    // What stands after a 0x1A that ended the data (the byte sits at buffer[limit] until the rest is read).
    enum class AfterEndMark { NoMark, Unread, Data, NoData };
    friend struct ByteSource;
    int Peek();  // next byte, or -1 at the end of the data
    void Skip() { ++pos; }

    NativeHandle handle;
    std::u16string path;
    bool atEnd = false;
    bool readError = false;
    bool dataEnded = false;  // 0x1A or the end of the file was met; nothing more is read
    bool lastLineHadNul = false;
    bool lastLineDataAfterNul = false;
    bool lastLineEnded = false;
    std::unique_ptr<char[]> buffer;
    std::size_t pos = 0;
    std::size_t limit = 0;     // the end of the bytes that are data
    std::size_t rawLimit = 0;  // the end of the bytes read, past a 0x1A
    AfterEndMark afterEndMark = AfterEndMark::NoMark;
    std::string lineBytes;
};

// Opens an existing file for reading, for lines and for numbers alike. Other readers, other conversions
// among them, may read it at the same time; a program that locks it for writing is kept out (on Linux by a
// shared advisory lock, on Windows by the sharing mode). A FIFO waits for its writer. Throws FileError.
std::unique_ptr<InputTextFile> OpenForLines(std::u16string_view path);

}  // namespace tallyforge
