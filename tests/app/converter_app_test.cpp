/*
 * Checks the application title against the name of the test program, app_tests.
 */
#include "app/converter_app.h"

#include <gtest/gtest.h>

namespace tallyforge {
namespace {

TEST(CConverterApp, TitleIsTheProgramFileNameWithoutExtension) {
    EXPECT_EQ(CConverterApp::ApplicationTitle(), "app_tests");
}

}  // namespace
}  // namespace tallyforge
