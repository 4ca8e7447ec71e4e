// Shared entry of every test program: the offscreen platform unless a display
// is asked for, and the application object the program code expects.
#include "common/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSupport::isolateUserFolders();
    ::testing::InitGoogleTest(&argc, argv);
    auto app = TestSupport::createApplication(argc, argv);
    return RUN_ALL_TESTS();
}
