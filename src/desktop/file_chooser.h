#pragma once

// How Browse asks the user for a file. Each front end passes its own file-open dialog, and the tests a
// scripted one; Owner is the toolkit's window type.

#include <optional>
#include <string>

namespace tallyforge {

template <typename Owner>
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The full path of the file the user named in a file-open dialog over owner; nothing when the user
    // cancelled.
    virtual std::optional<std::u16string> ChooseFile(Owner owner) = 0;
};

}  // namespace tallyforge
