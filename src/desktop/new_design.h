#pragma once

// What the New Design dialog does, whatever draws it: the five numbers of a design (items, items per set, sets
// per version, versions, seed) in their boxes, a note under them that says as they are typed what they give or
// what is wrong with them, and OK only for numbers that make a design. A front end implements NewDesignControls
// over its own widgets and calls NewDesign from its event handlers.

#include <array>
#include <string>

#include "design/design_generator.h"

namespace tallyforge {

// The boxes (kNewItemsId, kNewPerSetId, kNewSetsId, kNewVersionsId, kNewSeedId) and the note (kNewNoteId).
class NewDesignControls {
public:
    virtual ~NewDesignControls() = default;

    virtual std::u16string BoxText(int boxId) const = 0;
    virtual void SetBoxText(int boxId, const std::u16string& text) = 0;
    virtual void SetNote(const std::u16string& text) = 0;
    virtual void EnableOk(bool enabled) = 0;
    // Ends the dialog, as confirmed (true) or cancelled.
    virtual void EndDialog(bool confirmed) = 0;
};

// The numbers as they stand: the request, or the note that says why they make none.
struct NewDesignReading {
    std::optional<DesignRequest> request;
    std::u16string note;
};

// What the five texts (items, items per set, sets, versions, seed) give: the request when each is a whole number
// and together they make a design; the note says how often a version shows each item and gives the guidance on
// the size, or says what is wrong.
NewDesignReading ReadNewDesign(const std::array<std::u16string, 5>& texts);

class NewDesign {
public:
    // The controls outlive this object.
    explicit NewDesign(NewDesignControls& controls);

    void SetRequest(const DesignRequest& initial) { request = initial; }
    // The numbers; after OK, as the user left them.
    const DesignRequest& GetRequest() const { return request; }

    // When the dialog opens: the numbers into their boxes, then as Update.
    void Initialise();
    // A box has changed: the note, and OK enabled only for numbers that make a design.
    void Update();
    // Ends the dialog with the numbers when they make a design; otherwise (Enter with OK disabled) nothing.
    void Ok();

private:
    NewDesignReading Read() const;

    NewDesignControls& controls;
    DesignRequest request;
};

}  // namespace tallyforge
