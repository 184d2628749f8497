#include "design/design_v1_reader.h"

#include <vector>

#include "base/failure.h"
#include "files/input_file.h"

namespace tallyforge {

namespace {

// Refuses a block header that the model's setters would refuse, before any storage is taken, so that a header
// claiming millions of sets costs nothing unless the file really holds their item numbers.
void CheckBlockHeader(std::int32_t numSets, std::int32_t itemsPerSet) {
    if (numSets < 0 || (itemsPerSet < 0 && numSets > 0)) {
        throw InvalidArgumentError();
    }
    RequireSetStorage(numSets, itemsPerSet);
}

}  // namespace

Design ReadDesignV1(UserInteraction& ui, InputTextFile& input) {
    return RunReader(ui, ReaderKind::Design, [&] {
        Design design;
        InputTextFile* const file = &input;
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
                ReportAndAbort(ui, messages::kV1HeaderUnreadable);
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
                    ReportAndAbort(ui, messages::kV1ItemUnreadable);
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
