// The command line's entry on Windows: arguments come as UTF-16 (wmain), so that names in any script reach
// the program whole; messages go to a console window as UTF-16 and to a file or pipe as UTF-8.

#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "files/windows_path.h"

namespace {

// Takes UTF-8 and shows it in a console window with WriteConsoleW, which shows every character whatever the
// console's code page. Whole lines are written; the rest when the stream is flushed.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE consoleHandle) : console(consoleHandle) {}
    ~ConsoleBuffer() override { sync(); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char byte = traits_type::to_char_type(c);
            xsputn(&byte, 1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        pending.append(bytes, static_cast<std::size_t>(count));
        const std::size_t lineEnd = pending.rfind('\n');
        if (lineEnd != std::string::npos) {
            Write(lineEnd + 1);
        }
        return count;
    }

    int sync() override {
        Write(pending.size());
        return 0;
    }

private:
    void Write(std::size_t count) {
        const std::u16string text = tallyforge::FromUtf8(std::string_view(pending).substr(0, count));
        const std::wstring wide = tallyforge::ToWide(text);
        DWORD written = 0;
        ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        pending.erase(0, count);
    }

    HANDLE console;
    std::string pending;
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// The progress line needs a console that understands "\r\x1b[K"; older consoles get no progress line.
bool CanShowProgress(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 &&
           ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
            ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    tallyforge::SetUpProcess();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(tallyforge::ToUtf8(tallyforge::FromWide(argv[i])));
    }
    ConsoleBuffer outConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
    ConsoleBuffer errConsole(::GetStdHandle(STD_ERROR_HANDLE));
    std::ostream outToConsole(&outConsole);
    std::ostream errToConsole(&errConsole);
    errToConsole.setf(std::ios::unitbuf);
    std::ostream& out = IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)) ? outToConsole : std::cout;
    std::ostream& err = IsConsole(::GetStdHandle(STD_ERROR_HANDLE)) ? errToConsole : std::cerr;
    const int status = tallyforge::RunCli(args, out, err, CanShowProgress(::GetStdHandle(STD_ERROR_HANDLE)));
    out.flush();
    return status;
}
