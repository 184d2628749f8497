#include <windows.h>

#include "win32/converter_app.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    tallyforge::CConverterApp app;
    return app.Run();
}
