#pragma once

// The application object: prepares the toolkit, shows the main dialog modally and ends the program when
// the dialog closes.

#include <QApplication>
#include <QString>

namespace tallyforge {

class CConverterApp : public QApplication {
    Q_OBJECT
public:
    CConverterApp(int& argc, char** argv);

    // Shows the main dialog until it closes, by whatever way; the program's exit status.
    int Run();

    // The caption of every message box: the program file's name without its extension.
    static QString ApplicationTitle();
};

}  // namespace tallyforge
