#include "files/input_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/text_ops.h"

namespace tallyforge {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr char kEndOfData = 0x1A;

// Whether anything but white space, NUL and 0x1A stands in the bytes: what counts as data after a byte that
// ends the data.
bool HoldsData(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c != 0 && c != kEndOfData && !IsSpaceChar(c)) {
            return true;
        }
    }
    return false;
}

}  // namespace

InputTextFile::InputTextFile(NativeHandle file, std::u16string filePath)
    : handle(file), path(std::move(filePath)), buffer(new char[kReadBufferSize]) {}

bool InputTextFile::ReadMore() {
    const long got = ReadRaw(buffer.get() + limit, kReadBufferSize - limit);
    if (got < 0) {
        readError = true;
        return false;
    }
    if (got == 0) {
        dataEnded = true;
        return false;
    }
    const std::size_t start = limit;
    limit += static_cast<std::size_t>(got);
    rawLimit = limit;
    if (const void* stop = std::memchr(buffer.get() + start, kEndOfData, limit - start)) {
        limit = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.get());
        dataEnded = true;
        afterEndMark = AfterEndMark::Unread;
    }
    return true;
}

bool InputTextFile::Fill() {
    if (pos < limit) {
        return true;
    }
    if (dataEnded || !IsOpen()) {
        atEnd = true;
        return false;
    }
    pos = 0;
    limit = 0;
    ReadMore();
    if (pos < limit) {
        return true;
    }
    if (dataEnded) {
        atEnd = true;
    }
    return false;
}

int InputTextFile::Peek() {
    return Fill() ? static_cast<unsigned char>(buffer[pos]) : -1;
}

std::string_view InputTextFile::PeekBytes(std::size_t n) {
    n = std::min(n, kReadBufferSize);
    if (limit - pos < n && !dataEnded && IsOpen()) {
        std::memmove(buffer.get(), buffer.get() + pos, limit - pos);
        limit -= pos;
        pos = 0;
        while (limit < n && ReadMore()) {
        }
    }
    return {buffer.get() + pos, std::min(n, limit - pos)};
}

void InputTextFile::SkipByte() {
    if (Fill()) {
        ++pos;
    }
}

bool InputTextFile::HasDataAfterEndMark() {
    if (afterEndMark == AfterEndMark::Unread) {
        bool data = HoldsData(buffer.get() + limit + 1, rawLimit - limit - 1);
        pos = limit = rawLimit = 0;  // the buffer now takes the rest of the file, which is no data
        for (long got = 0; !data && (got = ReadRaw(buffer.get(), kReadBufferSize)) > 0;) {
            data = HoldsData(buffer.get(), static_cast<std::size_t>(got));
        }
        afterEndMark = data ? AfterEndMark::Data : AfterEndMark::NoData;
    }
    return afterEndMark == AfterEndMark::Data;
}

bool InputTextFile::ReadTextLine(std::u16string& line) {
    line.clear();
    lineBytes.clear();
    lastLineHadNul = false;
    lastLineDataAfterNul = false;
    lastLineEnded = false;
    std::size_t physicalBytes = 0;
    while (!lastLineEnded) {
        if (!Fill()) {
            if (readError && physicalBytes == 0) {
                readError = false;  // the error is reported once; the file object stays usable
                throw FileError(FileErrorCause::GeneralFailure, path, EIO);
            }
            break;
        }
        const char* start = buffer.get() + pos;
        const std::size_t available = limit - pos;
        const void* found = std::memchr(start, '\n', available);
        const std::size_t take =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) + 1 : available;
        physicalBytes += take;
        if (physicalBytes > kMaxLineBytes) {
            throw OutOfMemoryError();  // no line end in sight; taking more could exhaust the machine
        }
        if (!lastLineHadNul) {
            // A NUL ends the line; what follows it on the same physical line is read but not kept, only
            // looked at for data.
            const void* nul = std::memchr(start, '\0', take);
            const std::size_t keep = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : take;
            lineBytes.append(start, keep);
            lastLineHadNul = nul != nullptr;
            lastLineDataAfterNul = nul != nullptr && HoldsData(start + keep + 1, take - keep - 1);
        } else if (!lastLineDataAfterNul) {
            lastLineDataAfterNul = HoldsData(start, take);
        }
        pos += take;
        lastLineEnded = found != nullptr;
    }
    if (physicalBytes == 0 || lineBytes.empty()) {
        return false;  // the end of the data, or a line whose first byte is NUL
    }
    if (lastLineEnded && !lastLineHadNul) {
        lineBytes.pop_back();
        if (!lineBytes.empty() && lineBytes.back() == '\r') {
            lineBytes.pop_back();  // CR LF is one line end, also when the pair straddled two buffer fills
        }
    }
    AssignLatin1(line, lineBytes);
    if (lineBytes.capacity() > 16 * kReadBufferSize) {
        std::string().swap(lineBytes);  // a huge line lives on in its 16-bit copy; keep no second one
    }
    return true;
}

// The file seen by the text layer's integer scanner.
struct ByteSource {
    InputTextFile& file;
    int Peek() { return file.Peek(); }
    void Skip() { file.Skip(); }
};

int InputTextFile::ReadInts(int n, std::int32_t* values) {
    ByteSource source{*this};
    int stored = 0;
    for (; stored < n; ++stored) {
        const ScannedInt scanned = ScanIntFrom(source);
        if (!scanned.found) {
            break;
        }
        values[stored] = scanned.value;
    }
    return stored;
}

}  // namespace tallyforge
