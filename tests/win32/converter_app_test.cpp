/*
 * Pins the application title to the running program's own name, win32_tests here.
 */
#include "win32/converter_app.h"

#include <gtest/gtest.h>

namespace tallyforge {
namespace {

TEST(CConverterApp, TitleIsTheProgramFileNameWithoutExtension) {
    EXPECT_EQ(CConverterApp::ApplicationTitle(), u"win32_tests");
}

}  // namespace
}  // namespace tallyforge
