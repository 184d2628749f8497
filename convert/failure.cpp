#include "convert/failure.h"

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

}  // namespace tallyforge
