/*
 * Turns failures into messages for the user: one path shows a text and then throws
 * ConversionAborted, the other sorts an exception already in flight by type and shows its
 * shortened description.
 */
#include "convert/failure.h"

#include <new>
#include <stdexcept>

namespace tallyforge {

void ReportAndAbort(UserInteraction& ui, const std::u16string& text) {
    ui.ShowMessage(text);
    throw ConversionAborted();
}

void ShowDescription(UserInteraction& ui, std::u16string_view description) {
    ui.ShowMessage(std::u16string(description.substr(0, kShownDescriptionLength)));
}

void ShowDescription(UserInteraction& ui, const DescribedError& error) {
    ShowDescription(ui, error.GetDescription());
}

// Call it only while an exception is being handled: a bare rethrow without one ends the program.
bool ShowCurrentErrorDescription(UserInteraction& ui) {
    try {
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
