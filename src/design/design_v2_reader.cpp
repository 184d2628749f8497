/*
 * Turns comma-separated lines into a design in one pass, accepting only designs numbered 1, 2, 3
 * and so on, with the sets of each starting again at 1. The header fixes the number of item
 * columns, which later lines must match. Each line is parsed into a reused DesignLine, tested
 * against the line before it and stored as one more set. Equal set counts and the number of items
 * need the whole file, so they are settled after the last line.
 */
#include "design/design_v2_reader.h"

#include <algorithm>

#include "base/failure.h"
#include "files/input_file.h"
#include "text/text_ops.h"

namespace tallyforge {

std::int32_t ParseDesignHeader(UserInteraction& ui, std::u16string_view line) {
    FieldList fields;
    SplitCommaFields(line, fields);
    if (fields.size() <= 2) {
        ReportAndAbort(ui, messages::kV2HeaderTooFewFields);
    }
    if (!EqualsNoCase(fields[0], u"version") || !EqualsNoCase(fields[1], u"set")) {
        ReportAndAbort(ui, messages::kV2HeaderWrongFirstFields);
    }
    for (std::size_t i = 2; i < fields.size(); ++i) {
        if (fields[i].empty()) {
            // Label positions count from 1 after the two fixed columns: an empty fields[2] is
            // reported as label 1.
            ReportAndAbort(ui, FormatText(messages::kV2HeaderEmptyLabel, {static_cast<std::int64_t>(i - 1)}));
        }
    }
    return static_cast<std::int32_t>(fields.size() - 2);
}

void ParseDesignLine(UserInteraction& ui, std::int32_t lineNumber, std::u16string_view line, std::int32_t itemColumns,
                     DesignLine& parsed) {
    FieldList fields;
    SplitCommaFields(line, fields);
    // Widened before adding, so that counting the two fixed columns cannot overflow 32 bits.
    const std::int64_t expectedFields = static_cast<std::int64_t>(itemColumns) + 2;
    if (static_cast<std::int64_t>(fields.size()) != expectedFields) {
        ReportAndAbort(ui, FormatText(messages::kV2LineFieldCount, {lineNumber, line, expectedFields}));
    }
    // The caller passes the same object for each line, so the previous line's numbers are cleared
    // first.
    parsed.designNumber = 0;
    parsed.setNumber = 0;
    parsed.items.assign(static_cast<std::size_t>(itemColumns), 0);
    const ScannedInt design = ScanInt(fields[0]);
    if (!design.found) {
        ReportAndAbort(ui, FormatText(messages::kV2DesignNumberUnreadable, {lineNumber, line}));
    }
    parsed.designNumber = design.value;
    const ScannedInt set = ScanInt(fields[1]);
    if (!set.found) {
        ReportAndAbort(ui, FormatText(messages::kV2SetNumberUnreadable, {lineNumber, line}));
    }
    parsed.setNumber = set.value;
    for (std::int32_t j = 1; j <= itemColumns; ++j) {
        // j counts from 1 for the message: item 1 is read from fields[2] and stored in items[0].
        const ScannedInt item = ScanInt(fields[static_cast<std::size_t>(j) + 1]);
        if (!item.found) {
            ReportAndAbort(ui, FormatText(messages::kV2ItemUnreadable, {j, lineNumber, line}));
        }
        parsed.items[static_cast<std::size_t>(j - 1)] = item.value;
    }
}

Design ReadDesignV2(UserInteraction& ui, InputTextFile& input) {
    return RunReader(ui, ReaderKind::Design, [&] {
        Design design;
        InputTextFile* const file = &input;
        std::u16string line;
        if (!file->ReadTextLine(line)) {
            ReportAndAbort(ui, messages::kV2HeaderUnreadable);
        }
        const std::int32_t itemColumns = ParseDesignHeader(ui, line);

        std::int32_t lineNumber = 1;
        bool anyDataLine = false;
        std::int32_t previousDesign = 0;
        std::int32_t previousSet = 0;
        std::int32_t currentVersion = -1;
        std::int32_t largestItem = 0;
        DesignLine parsed;
        // Begins a version at its first line. Items per set are fixed while the version is still
        // empty, so sets added later are made at that size. previousSet is left alone here; the
        // main loop updates it for old and new designs alike.
        const auto startDesign = [&](std::int32_t designNumber, std::int32_t setNumber) {
            if (setNumber != 1) {
                ReportAndAbort(ui, FormatText(messages::kV2FirstSetNotOne, {designNumber}));
            }
            DesignVersion version;
            version.SetNumber(designNumber);
            version.SetItemsPerSet(itemColumns);
            currentVersion = design.AddVersion(std::move(version));
            previousDesign = designNumber;
        };
        while (file->ReadTextLine(line)) {
            ++lineNumber;
            ParseDesignLine(ui, lineNumber, line, itemColumns, parsed);
            const std::int32_t designNumber = parsed.designNumber;
            const std::int32_t setNumber = parsed.setNumber;
            if (!anyDataLine) {
                if (designNumber != 1) {
                    ReportAndAbort(ui, messages::kV2FirstDesignNotOne);
                }
                startDesign(designNumber, setNumber);
                anyDataLine = true;
            } else if (designNumber == previousDesign) {
                // Compared in 64 bits because previousSet + 1 would overflow at the largest 32-bit
                // number. A repeated or skipped set number stops the reading here.
                if (static_cast<std::int64_t>(setNumber) != static_cast<std::int64_t>(previousSet) + 1) {
                    ReportAndAbort(ui,
                                   FormatText(messages::kV2SetsNotSequential, {designNumber, setNumber, previousSet}));
                }
            } else if (static_cast<std::int64_t>(designNumber) == static_cast<std::int64_t>(previousDesign) + 1) {
                startDesign(designNumber, setNumber);
            } else {
                ReportAndAbort(ui, FormatText(messages::kV2DesignsNotSequential, {designNumber, previousDesign}));
            }
            previousSet = setNumber;
            DesignVersion& version = design.VersionAt(currentVersion);
            // The checks above make setNumber one more than the sets already held, so this adds a
            // single set, whose index is setNumber - 1. For lines starting 1,1 then 1,2 then 2,1
            // the third fills index 0 of a new version.
            version.SetNumSets(setNumber);
            DesignSet& set = version.GetSet(setNumber - 1);
            for (std::int32_t j = 0; j < itemColumns; ++j) {
                const std::int32_t item = parsed.items[static_cast<std::size_t>(j)];
                // Starts from 0, so negative item numbers never lower it.
                largestItem = std::max(largestItem, item);
                set.ItemAt(j) = item;
            }
        }
        file->Close();

        // Only now is the last version complete. Designs were numbered from 1 without gaps, so p +
        // 1 is also the design number in the file.
        for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
            const std::int32_t sets = design.VersionAt(p).GetNumSets();
            const std::int32_t expected = design.VersionAt(0).GetNumSets();
            if (sets != expected) {
                ReportAndAbort(ui, FormatText(messages::kV2SetCountDiffers, {p + 1, sets, expected}));
            }
        }
        DesignParams params;
        params.numItems = largestItem;
        params.numVersions = design.GetVersionCount();
        params.numSetsPerVersion = design.VersionAt(0).GetNumSets();  // no data line: "An invalid argument..."
        params.numItemsPerSet = itemColumns;
        const auto confirmed = ui.ConfirmDesignParams(params);
        if (!confirmed) {
            throw ConversionAborted();  // the user chose to stop; nothing to report
        }
        // The confirmed number is used rather than largestItem, which cannot reveal a
        // higher-numbered item that no set shows.
        for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
            design.VersionAt(p).SetNumItems(*confirmed);
        }
        return design;
    });
}

}  // namespace tallyforge
