/*
 * Fills the dialog's four number boxes from one DesignParams, steps the item count with the
 * arrows, and reads the boxes back on OK. Until OK succeeds, the user's edits live only in the
 * boxes and params keeps the counts it was given. Initialise must run after SetParams and before
 * the first Step, because it takes the spin range and position from params.
 */
#include "desktop/verify_params.h"

#include <algorithm>
#include <array>

#include "base/encoding.h"
#include "desktop/dialog_resources.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// The order matches the values arrays in Initialise and Ok: entry i belongs to box i, so a change
// of order here must be made there too.
constexpr std::array<int, 4> kBoxIds = {kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId};

}  // namespace

std::int32_t StepSpinPosition(std::int32_t position, std::int32_t lower, std::int32_t upper, bool up) {
    // The range runs backwards when more than kMostItems items were found: with lower 1200 and
    // upper 1000, up takes 1200 to 1199.
    const std::int64_t towardUpper = upper >= lower ? 1 : -1;
    // 64 bits, so that a step from the largest or smallest 32-bit position cannot overflow before
    // it is clamped.
    const std::int64_t next = static_cast<std::int64_t>(position) + (up ? towardUpper : -towardUpper);
    const std::int64_t low = std::min(lower, upper);
    const std::int64_t high = std::max(lower, upper);
    return static_cast<std::int32_t>(std::clamp(next, low, high));
}

VerifyParams::VerifyParams(UserInteraction& userInteraction, VerifyParamsControls& dialogControls)
    : ui(userInteraction), controls(dialogControls) {}

void VerifyParams::Initialise() {
    const std::array<std::int32_t, 4> values = {params.numItems, params.numVersions, params.numSetsPerVersion,
                                                params.numItemsPerSet};
    for (std::size_t i = 0; i < kBoxIds.size(); ++i) {
        controls.SetBoxText(kBoxIds[i], FromUtf8(std::to_string(values[i])));
    }
    spinLower = params.numItems;
    spinUpper = kMostItems;
    spinPosition = params.numItems;
}

void VerifyParams::Step(bool up) {
    // The box's number becomes the position when it lies in the range; a typed number outside it does not.
    const ScannedInt typed = ScanInt(controls.BoxText(kNumItemsId));
    if (typed.found && typed.value >= std::min(spinLower, spinUpper) && typed.value <= std::max(spinLower, spinUpper)) {
        spinPosition = typed.value;
    }
    // With the range 12 to 1000 and the position at 12, typing 40 and pressing up gives 41; typing
    // 5 is ignored and gives 13.
    spinPosition = StepSpinPosition(spinPosition, spinLower, spinUpper, up);
    controls.SetBoxText(kNumItemsId, FromUtf8(std::to_string(spinPosition)));
}

void VerifyParams::Ok() {
    // Collected apart from params, so that a box without a number leaves all four counts as they
    // were.
    std::array<std::int32_t, 4> values{};
    for (std::size_t i = 0; i < kBoxIds.size(); ++i) {
        const ScannedInt read = ScanInt(controls.BoxText(kBoxIds[i]));
        if (!read.found) {
            ui.ShowMessage(u"Please enter an integer.");
            controls.SelectBox(kBoxIds[i]);
            return;
        }
        values[i] = read.value;
    }
    // Stored before the dialog ends, so that GetParams already gives the new counts when EndDialog
    // acts.
    params = DesignParams{values[0], values[1], values[2], values[3]};
    controls.EndDialog(true);
}

}  // namespace tallyforge
