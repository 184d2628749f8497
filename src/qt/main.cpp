/*
 * Builds the application object from the command line and returns its result.
 */
#include "qt/converter_app.h"

int main(int argc, char** argv) {
    tallyforge::CConverterApp app(argc, argv);
    return app.Run();
}
