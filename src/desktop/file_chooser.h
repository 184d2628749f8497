#pragma once

// How the dialogs ask the user for a file and hand a written one to the desktop. Each front end passes its own
// file dialogs and browser, and the tests scripted ones that open nothing; Owner is the toolkit's window type.

#include <optional>
#include <string>

#include "desktop/study_commands.h"

namespace tallyforge {

template <typename Owner>
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The full path of the file the user named in a file-open dialog over owner; nothing when the user
    // cancelled.
    virtual std::optional<std::u16string> ChooseFile(Owner owner) = 0;
    // The full path of the file the user named in a Save dialog over owner for the command's file, starting at
    // suggested (its folder and name) and asking before it replaces a file; nothing when the user cancelled.
    virtual std::optional<std::u16string> ChooseSaveFile(Owner owner, const std::u16string& suggested,
                                                         StudyCommand command) = 0;
    // Opens a written report in the user's default browser, without waiting for it.
    virtual void OpenInBrowser(const std::u16string& path) = 0;
};

}  // namespace tallyforge
