#include "qt/converter_app.h"

#include <QFileInfo>

#include "files/output_file.h"
#include "qt/converter_dlg.h"
#include "qt/file_chooser.h"
#include "qt/qt_user_interaction.h"

namespace tallyforge {

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {
    TakeFileSizeLimitAsWriteError();  // a full file size limit is told as a failed write
}

QString CConverterApp::ApplicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int CConverterApp::Run() {
    QtUserInteraction ui(ApplicationTitle());
    FileOpenDialog files;
    CConverterDlg dialog(ui, files);
    ui.SetOwner(dialog);
    dialog.exec();
    return 0;
}

}  // namespace tallyforge
