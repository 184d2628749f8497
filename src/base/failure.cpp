/*
 * Turns errors into messages for the user. ShowCurrentErrorDescription sorts the exception in
 * flight by type and hands its text to ShowDescription, where long texts are cut.
 */
#include "base/failure.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace tallyforge {

void ReportAndAbort(UserInteraction& ui, std::u16string_view text) {
    ui.ShowMessage(std::u16string(text));
    // Thrown after the message, so that RunReader and RunJob can stop the work without showing a
    // second one.
    throw ConversionAborted();
}

void ShowDescription(UserInteraction& ui, std::u16string_view description) {
    std::size_t length = std::min(description.size(), kShownDescriptionLength);
    if (length < description.size() && length > 0 && description[length - 1] >= 0xD800 &&
        description[length - 1] <= 0xDBFF) {
        --length;  // a path's character beyond U+FFFF is two units; never show half of it
    }
    ui.ShowMessage(std::u16string(description.substr(0, length)));
}

void ShowDescription(UserInteraction& ui, const DescribedError& error) {
    ShowDescription(ui, error.GetDescription());
}

bool ShowCurrentErrorDescription(UserInteraction& ui) {
    try {
        // Rethrows the exception being handled so that the clauses below can sort it; with none
        // active, this ends in std::terminate.
        throw;
    } catch (const DescribedError& error) {
        ShowDescription(ui, error);
    } catch (const std::bad_alloc&) {
        ShowDescription(ui, OutOfMemoryError());
    } catch (const std::length_error&) {
        ShowDescription(ui, OutOfMemoryError());  // a size beyond what a container can hold
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace tallyforge
