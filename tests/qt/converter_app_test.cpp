/*
 * Checks that the application title is the test program's own file name, qt_tests.
 */
#include "qt/converter_app.h"

#include <gtest/gtest.h>

namespace tallyforge {
namespace {

TEST(CConverterApp, TitleIsTheProgramFileNameWithoutExtension) {
    EXPECT_EQ(CConverterApp::ApplicationTitle(), "qt_tests");
}

}  // namespace
}  // namespace tallyforge
