// The design loader's check: one message on failure, none on success or after a cancelled confirmation, and a
// design that keeps the model's invariants and matches what the confirmation showed.

#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "design/design.h"
#include "design/design_loader.h"
#include "fuzz/check_support.h"
#include "testing/descriptors.h"
#include "testing/recording_ui.h"
#include "testing/temp_dir.h"

namespace tallyforge::fuzz {

namespace {

using testing::CountOpenDescriptors;
using testing::RecordingUi;
using testing::TempDir;

// The model's invariants, which every reader must hand back intact.
Finding CheckDesignShape(const Design& design) {
    // CheckDesignLoader runs this before CheckVersion2Design, which indexes the items of a set up
    // to GetItemsPerSet and so depends on the sizes agreeing.
    for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
        const DesignVersion& version = design.VersionAt(p);
        if (version.GetNumSets() < 0) {
            return "a version with a negative number of sets";
        }
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            if (version.GetSet(s).GetSize() != version.GetItemsPerSet()) {
                return "a set whose size differs from the version's items per set";
            }
        }
    }
    return {};
}

// Needs at least one recorded confirmation, since front() on an empty list is undefined. The
// caller makes sure of that.
Finding CheckVersion2Design(const Design& design, const RecordingUi& ui) {
    const DesignParams& found = ui.confirmations.front();
    // When the script gives no number of its own, the number found in the file counts as the
    // confirmed one.
    const std::int32_t confirmed = ui.confirmedItems.value_or(found.numItems);
    if (found.numItems < 0) {
        return "the confirmation offered a negative number of items";
    }
    if (design.GetVersionCount() != found.numVersions || design.GetVersionCount() < 1) {
        return "the confirmation offered a number of versions the design does not have";
    }
    std::int32_t largest = 0;
    for (std::int32_t p = 0; p < design.GetVersionCount(); ++p) {
        const DesignVersion& version = design.VersionAt(p);
        // Versions must carry the confirmed number of items, while the largest item is compared
        // with the number found. If a file's largest item is 12 and 20 is confirmed, each version
        // must report 20 and the search below must still end at 12.
        if (version.GetNumber() != p + 1 || version.GetNumItems() != confirmed ||
            version.GetNumSets() != found.numSetsPerVersion || version.GetItemsPerSet() != found.numItemsPerSet) {
            return "version " + std::to_string(p + 1) + " does not match what the confirmation showed";
        }
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            for (std::int32_t j = 0; j < version.GetItemsPerSet(); ++j) {
                largest = std::max(largest, version.GetSet(s).ItemAt(j));
            }
        }
    }
    if (largest != found.numItems) {
        return "the confirmation offered " + std::to_string(found.numItems) + " items, the largest is " +
               std::to_string(largest);
    }
    return {};
}

}  // namespace

// The first byte scripts the confirmation and the rest is the design file, so an input of one byte
// tests an empty file.
Finding CheckDesignLoader(std::string_view input, const TempDir& dir) {
    if (input.empty()) {
        return {};
    }
    RecordingUi ui;
    ScriptConfirmation(ui, static_cast<unsigned char>(input[0]));
    const std::u16string path = dir.Write("design.txt", input.substr(1));

    const int descriptors = CountOpenDescriptors();
    std::optional<Design> design;
    // RunReaderOnce leaves design unset when the loader aborts, which is how the failure branch
    // below is chosen.
    if (Finding finding = RunReaderOnce(design, [&] { return LoadDesign(ui, path).design; }); !finding.empty()) {
        return finding;
    }
    if (Finding finding = CheckDescriptors(descriptors); !finding.empty()) {
        return finding;
    }
    if (ui.confirmations.size() > 1) {
        return "the number of items was confirmed more than once";
    }
    if (!design) {
        // Once the number of items is confirmed, the load has to succeed, even if the confirmed
        // number is zero or negative.
        if (ui.confirmations.size() == 1 && ui.confirm) {
            return "the load failed after the number of items had been confirmed";
        }
        // A failure before the question must be explained by one message, whereas a cancelled
        // question needs none.
        return CheckMessages(ui, CancelledConfirmation(ui) ? 0 : 1, {kDesignTemplates, kFileErrorTemplates});
    }
    if (Finding finding = CheckMessages(ui, 0, {kDesignTemplates}); !finding.empty()) {
        return finding;
    }
    if (Finding finding = CheckDesignShape(*design); !finding.empty()) {
        return finding;
    }
    // A design that was loaded without a question has no confirmation to compare with, so the
    // shape check is its last one.
    return ui.confirmations.empty() ? Finding() : CheckVersion2Design(*design, ui);
}

}  // namespace tallyforge::fuzz
