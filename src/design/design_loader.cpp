#include "design/design_loader.h"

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

Design LoadDesign(UserInteraction& ui, std::u16string_view path) {
    return RunReader(ui, ReaderKind::Design, [&] {
        if (!FileExists(path)) {
            ReportAndAbort(ui, messages::kDesignFileMissing);
        }
        bool version2 = false;
        {
            const auto file = OpenForLines(path);
            std::u16string line;
            if (file->ReadTextLine(line)) {
                version2 = IsVersion2FirstLine(line);
            }
            file->Close();  // each reader opens the file again by its path
        }
        return version2 ? ReadDesignV2(ui, path) : ReadDesignV1(ui, path);
    });
}

}  // namespace tallyforge
