#include "ui/Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need one application object for the whole run; they run headless.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pelmorra::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
