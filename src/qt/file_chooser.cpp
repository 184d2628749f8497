#include "qt/file_chooser.h"

#include <QFileDialog>

namespace tallyforge {

std::optional<std::u16string> FileOpenDialog::ChooseFile(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdU16String();
}

}  // namespace tallyforge
