#pragma once

// What the Verify Design Parameters dialog does, whatever draws it: the four counts written into their
// boxes, the spin control's steps, and OK reading the boxes back. A front end implements
// VerifyParamsControls over its own widgets and calls VerifyParams from its event handlers.

#include <cstdint>
#include <string>

#include "base/user_interaction.h"

namespace tallyforge {

// The upper end of the spin control's range; the lower end is the number of items found.
inline constexpr std::int32_t kMostItems = 1000;

// The position one press of an arrow away: the up arrow moves toward `upper`, the down arrow toward
// `lower`, and the result stays between the two (either may be the larger one).
std::int32_t StepSpinPosition(std::int32_t position, std::int32_t lower, std::int32_t upper, bool up);

// The four number boxes (kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId).
class VerifyParamsControls {
public:
    virtual ~VerifyParamsControls() = default;

    virtual std::u16string BoxText(int boxId) const = 0;
    virtual void SetBoxText(int boxId, const std::u16string& text) = 0;
    // Gives the box the focus with its whole text selected.
    virtual void SelectBox(int boxId) = 0;
    // Ends the dialog, as confirmed (true) or cancelled.
    virtual void EndDialog(bool confirmed) = 0;
};

class VerifyParams {
public:
    // The dialog's own report ("Please enter an integer.") goes through ui; both outlive this object.
    VerifyParams(UserInteraction& ui, VerifyParamsControls& controls);

    void SetParams(const DesignParams& found) { params = found; }
    // The four counts; after OK, as the user left them.
    const DesignParams& GetParams() const { return params; }

    // When the dialog opens: the four counts into their boxes, the spin range from the number found to 1000.
    void Initialise();
    // One press of an arrow, of the spin control or of the keyboard in the items box.
    void Step(bool up);
    // Reads the four boxes back and ends the dialog; stays open, with the offending box selected, when one
    // does not begin with a number.
    void Ok();

private:
    UserInteraction& ui;
    VerifyParamsControls& controls;
    DesignParams params;
    std::int32_t spinLower = 0;
    std::int32_t spinUpper = 0;
    std::int32_t spinPosition = 0;
};

}  // namespace tallyforge
