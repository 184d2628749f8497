/*
 * Runs the main dialog modally; Run returns 0 however the dialog ends.
 */
#include "app/converter_app.h"

#include <QFileInfo>

#include "app/converter_dlg.h"
#include "app/file_chooser.h"
#include "app/qt_user_interaction.h"

namespace tallyforge {

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {}

QString CConverterApp::ApplicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int CConverterApp::Run() {
    QtUserInteraction ui(ApplicationTitle());
    QtFileChooser files;
    CConverterDlg dialog(ui, files);
    // The dialog takes ui in its constructor, so ui can learn its owner only afterwards.
    ui.SetOwner(&dialog);
    dialog.exec();
    return 0;
}

}  // namespace tallyforge
