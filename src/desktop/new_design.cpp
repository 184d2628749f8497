/*
 * Turns the texts of the dialog's five boxes into a DesignRequest, or into a note that says why
 * they make none. Update and Ok both read the boxes again through Read and ReadNewDesign, so the
 * state of the OK button and the decision to end the dialog follow the same rules. The stored
 * request changes on a successful Ok, not while the user types.
 */
#include "desktop/new_design.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "base/encoding.h"
#include "base/messages.h"
#include "desktop/dialog_resources.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// The order is shared with the texts in ReadNewDesign and the values in Initialise, which are
// matched by position; changing it in one place would swap numbers between boxes.
constexpr std::array<int, 5> kBoxIds = {kNewItemsId, kNewPerSetId, kNewSetsId, kNewVersionsId, kNewSeedId};

// Digits only, as the boxes take them (a paste can bring anything else); a number too large for 64 bits is none.
std::optional<std::uint64_t> WholeNumber(const std::u16string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        // Tested before multiplying, as an unsigned overflow would wrap unnoticed. With value
        // 1844674407370955161, a digit of 5 still fits (it gives the 64-bit maximum), while for 6
        // the limit drops to 1844674407370955160 and the text is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// A count beyond the design's range stays beyond it, so that the design's own message names the range.
std::int32_t Count(std::uint64_t value) {
    // A plain cast could bring a huge number back into range: 4294967297 would become 1, whereas
    // here it becomes 2147483647.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Twelve items in 9 sets of 4 fill 36 places, so each is shown 3 times; 10 sets fill 40, so 3 or 4
// times; 2 sets fill 8, too few for every item. The product is taken in 64 bits, and items must
// not be zero, so call this only after DesignRequestProblem has found nothing.
std::u16string Showings(const DesignRequest& request) {
    const std::int64_t places = static_cast<std::int64_t>(request.sets) * request.perSet;
    if (places < request.items) {
        return FormatText(messages::kNewDesignShowsSome, {places, std::int64_t{request.items}});
    }
    const std::int64_t fewest = places / request.items;
    if (places % request.items == 0) {
        return FormatText(messages::kNewDesignShowsEach, {fewest});
    }
    return FormatText(messages::kNewDesignShowsEither, {fewest, fewest + 1});
}

}  // namespace

NewDesignReading ReadNewDesign(const std::array<std::u16string, 5>& texts) {
    std::array<std::uint64_t, 5> values{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<std::uint64_t> value = WholeNumber(texts[i]);
        if (!value) {
            return {std::nullopt, std::u16string(messages::kNewDesignEnterNumbers)};
        }
        values[i] = *value;
    }
    // The four counts are capped to 32 bits; the seed keeps all 64.
    const DesignRequest request{Count(values[0]), Count(values[1]), Count(values[2]), Count(values[3]), values[4]};
    if (std::optional<std::u16string> problem = DesignRequestProblem(request)) {
        return {std::nullopt, std::move(*problem)};
    }
    std::u16string note = Showings(request);
    for (const std::u16string& warning : DesignRequestWarnings(request)) {
        note += u"  ";
        note += warning;
    }
    return {request, std::move(note)};
}

NewDesign::NewDesign(NewDesignControls& dialogControls) : controls(dialogControls) {}

void NewDesign::Initialise() {
    const std::array<std::string, 5> values = {std::to_string(request.items), std::to_string(request.perSet),
                                               std::to_string(request.sets), std::to_string(request.versions),
                                               std::to_string(request.seed)};
    for (std::size_t i = 0; i < kBoxIds.size(); ++i) {
        controls.SetBoxText(kBoxIds[i], FromUtf8(values[i]));
    }
    Update();
}

NewDesignReading NewDesign::Read() const {
    std::array<std::u16string, 5> texts;
    for (std::size_t i = 0; i < kBoxIds.size(); ++i) {
        texts[i] = controls.BoxText(kBoxIds[i]);
    }
    return ReadNewDesign(texts);
}

void NewDesign::Update() {
    const NewDesignReading reading = Read();
    controls.SetNote(reading.note);
    controls.EnableOk(reading.request.has_value());
}

void NewDesign::Ok() {
    const NewDesignReading reading = Read();
    // Checked here as well because Enter can arrive while the button is disabled.
    if (!reading.request) {
        return;
    }
    request = *reading.request;
    controls.EndDialog(true);
}

}  // namespace tallyforge
