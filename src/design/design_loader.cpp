/*
 * Chooses the reader for a design file by peeking at its first bytes, then passes that reader the
 * same open stream. Peeking leaves the marker unread, so the version-2 reader still gets its whole
 * header line; only white space before it is consumed.
 */
#include "design/design_loader.h"

#include <algorithm>

#include "base/failure.h"
#include "design/design_v1_reader.h"
#include "design/design_v2_reader.h"
#include "files/file_system.h"
#include "files/input_file.h"
#include "text/text_ops.h"

namespace tallyforge {

bool IsVersion2FirstLine(std::u16string_view line) {
    std::u16string text(line);
    TrimSpace(text);
    std::u16string first = LeftChars(text, 8);
    LowerCaseAscii(first);
    return EqualsNoCase(first, u"version,");
}

bool StartsVersion2(InputTextFile& file) {
    // Stops at a newline, so a file whose first line is blank is searched no further and goes to
    // the version-1 reader.
    for (std::string_view next = file.PeekBytes(1);
         !next.empty() && next[0] != '\n' && IsSpaceChar(static_cast<unsigned char>(next[0]));
         next = file.PeekBytes(1)) {
        file.SkipByte();
    }
    // Eight bytes are exactly the length of "version,".
    std::string_view start = file.PeekBytes(8);
    start = start.substr(0, std::min(start.find('\n'), start.size()));
    start = start.substr(0, std::min(start.find('\0'), start.size()));  // a NUL ends the line
    return IsVersion2FirstLine(FromLatin1(start));
}

std::unique_ptr<InputTextFile> OpenDesignFile(UserInteraction& ui, std::u16string_view path) {
    if (!FileExists(path)) {
        ReportAndAbort(ui, messages::kDesignFileMissing);
    }
    return OpenForLines(path);
}

LoadedDesign LoadDesign(UserInteraction& ui, std::u16string_view path) {
    return RunReader(ui, ReaderKind::Design, [&] {
        const auto file = OpenDesignFile(ui, path);
        return StartsVersion2(*file) ? LoadedDesign{ReadDesignV2(ui, *file), 2}
                                     : LoadedDesign{ReadDesignV1(ui, *file), 1};
    });
}

}  // namespace tallyforge
