#pragma once

// Which window a message box is modal over. Every box and dialog of the desktop programs is modal over the
// main dialog, except that a box shown while the Verify Design Parameters dialog is open is modal over that
// dialog: its "Please enter an integer." must not go behind it. Dialog is the toolkit's dialog class.

#include <vector>

namespace tallyforge {

template <typename Dialog>
class BoxOwner {
public:
    // The main dialog, over which every box and dialog is modal; it outlives this object.
    void SetMainDialog(Dialog& dialog) { mainDialog = &dialog; }
    Dialog* MainDialog() const { return mainDialog; }

    // The dialog a box shown now is modal over; nullptr before the main dialog is set.
    Dialog* Current() const { return open.empty() ? mainDialog : open.back(); }

    // While this lives, `dialog` is the innermost open dialog of the user interaction.
    class OpenDialog {
    public:
        OpenDialog(BoxOwner& owners, Dialog& dialog) : stack(owners.open) { stack.push_back(&dialog); }
        ~OpenDialog() { stack.pop_back(); }
        OpenDialog(const OpenDialog&) = delete;
        OpenDialog& operator=(const OpenDialog&) = delete;

    private:
        std::vector<Dialog*>& stack;
    };

private:
    Dialog* mainDialog = nullptr;
    std::vector<Dialog*> open;
};

}  // namespace tallyforge
