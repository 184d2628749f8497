#include "design/design_v1_reader.h"

#include <vector>

#include "convert/failure.h"
#include "text/text_file.h"

namespace tallyforge {

namespace {

constexpr char16_t kHeaderUnreadableText[] =
    u"There was an error reading the design file.  If it is a version 2 design file, the header may be missing.";
constexpr char16_t kItemUnreadableText[] = u"There was an error reading the design file.";

// Refuses a block header that the model's setters would refuse, before any storage is taken, so that a header
// claiming millions of sets costs nothing unless the file really holds their item numbers.
void CheckBlockHeader(std::int32_t numSets, std::int32_t itemsPerSet) {
    if (numSets < 0 || (itemsPerSet < 0 && numSets > 0)) {
        throw InvalidArgumentError();
    }
    RequireStorage(static_cast<std::uint64_t>(numSets),
                   sizeof(DesignSet) + sizeof(std::int32_t) * static_cast<std::uint64_t>(std::max(itemsPerSet, 0)));
}

}  // namespace

Design ReadDesignV1(UserInteraction& ui, std::u16string_view path) {
    return RunReader(ui, ReaderKind::Design, [&] {
        Design design;
        if (!FileExists(path)) {
            ReportAndAbort(ui, kDesignFileMissingText);
        }
        const auto file = OpenForNumbers(path);
        if (!file) {
            ReportAndAbort(ui, kUnknownDesignErrorText);
        }
        std::vector<std::int32_t> items;
        for (;;) {
            std::int32_t header[5] = {};
            if (file->ReadInts(5, header) < 5) {
                // A cut header at the very end is ignored like trailing white space.
                const bool ended = file->AtEnd() && !file->HasReadError();
                file->Close();
                if (ended) {
                    break;
                }
                ReportAndAbort(ui, kHeaderUnreadableText);
            }
            const std::int32_t numSets = header[1];
            const std::int32_t itemsPerSet = header[2];
            CheckBlockHeader(numSets, itemsPerSet);

            // Collect the item numbers first: they grow with the file, not with what the header claims.
            const auto itemCount =
                static_cast<std::uint64_t>(numSets) * static_cast<std::uint64_t>(std::max(itemsPerSet, 0));
            items.clear();
            for (std::uint64_t i = 0; i < itemCount; ++i) {
                std::int32_t value = 0;
                if (file->ReadInts(1, &value) != 1) {
                    file->Close();
                    ReportAndAbort(ui, kItemUnreadableText);
                }
                items.push_back(value);
            }

            DesignVersion version;
            version.SetNumber(header[0]);
            // Items per set before the sets: each set is then sized as it is made. The other way round the
            // model resizes a copy of all the sets, twice the memory for a header of millions of empty sets.
            version.SetItemsPerSet(itemsPerSet);
            version.SetNumSets(numSets);
            version.SetNumItems(header[3]);
            version.SetHeaderExtra(header[4]);
            std::size_t next = 0;
            for (std::int32_t s = 0; s < numSets; ++s) {
                DesignSet& set = version.GetSet(s);
                for (std::int32_t k = 0; k < itemsPerSet; ++k) {
                    set.ItemAt(k) = items[next++];
                }
            }
            design.AddVersion(std::move(version));
        }
        return design;
    });
}

}  // namespace tallyforge
