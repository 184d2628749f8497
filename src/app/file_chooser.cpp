/*
 * Asks for one file in a modal QFileDialog and returns the first selected path, or nothing when
 * the user cancels.
 */
#include "app/file_chooser.h"

#include <QFileDialog>

namespace tallyforge {

std::optional<QString> QtFileChooser::ChooseFile(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace tallyforge
