/*
 * Runs the About window's text builders with fixed inputs, then a TFormAbout built over the window
 * fixture's services. VersionLine, OperatingSystemLine and BuildDateText are called directly. The
 * window tests check the labels, the frame flags, the version line of a versioned executable whose
 * modification time is set first, and which keys close the window.
 */
#include "BuildVersion.h"
#include "WindowFixture.h"

#include "ui/FormAbout.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace pelmorra::test {
namespace {

TEST(AboutTexts, VersionLineCarriesBuildDateAndLabel)
{
    EXPECT_EQ(VersionLine(1, 1, 0, 26, QStringLiteral("6/19/2004"), QString()),
              QStringLiteral("Version 1.1.0 Build 26    6/19/2004"));
    // Without a build date the four spaces still end the first part, and the label goes on a line
    // of its own.
    EXPECT_EQ(VersionLine(1, 1, 0, 26, QString(), QStringLiteral("Pre-Release")),
              QStringLiteral("Version 1.1.0 Build 26    \nPre-Release"));
}

TEST(AboutTexts, OperatingSystemLineIndentsTheServicePack)
{
    EXPECT_EQ(OperatingSystemLine(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QString()),
              QStringLiteral("Running on Debian GNU/Linux 12 (bookworm)"));
    // The service pack follows a newline and one space. The system name is not trimmed, so "
    // Linux" keeps its own space and two spaces follow "on".
    EXPECT_EQ(OperatingSystemLine(QStringLiteral(" Linux"), QStringLiteral("Kernel 6.1")),
              QStringLiteral("Running on  Linux\n Kernel 6.1"));
}

TEST(AboutTexts, BuildDateFollowsTheLocalesSeparator)
{
    // Only the separator is taken from the format. In all three cases the month comes first, then
    // the day, then the four-digit year: "dd.MM.yy" gives "." and so 19 June 2004 reads
    // "6.19.2004".
    EXPECT_EQ(BuildDateText(2004, 6, 19, DateSeparatorOf(QStringLiteral("dd.MM.yy"))), QStringLiteral("6.19.2004"));
    EXPECT_EQ(BuildDateText(2026, 12, 7, DateSeparatorOf(QStringLiteral("M/d/yy"))), QStringLiteral("12/7/2026"));
    EXPECT_EQ(BuildDateText(2026, 1, 2, DateSeparatorOf(QStringLiteral("yyyy-MM-dd"))), QStringLiteral("1-2-2026"));
    // A format without a separator character (the C locale's "d MMM yyyy") falls back to "/".
    EXPECT_EQ(DateSeparatorOf(QStringLiteral("d MMM yyyy")), QStringLiteral("/"));
}

// A named fixture for the About window tests; it adds nothing to WindowFixture.
class AboutWindow : public WindowFixture {};

TEST_F(AboutWindow, HoldsTheProductNameDisclaimerAndAVersionLineWithoutBlock)
{
    createWindow();
    TFormAbout about(*services, QStringLiteral("UT2004/UT2003/UT Pelmorra"));

    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.ProductName->text(), QStringLiteral("UT2004/UT2003/UT Pelmorra"));
    EXPECT_EQ(about.lblDisclaimer->text(),
              QStringLiteral("Warning: This software is to be used \"as is\".  No warranty is written or implied."));
    // The fixture's executable does not exist: no version block and no build date.
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 0.0.0 Build 0    "));
    EXPECT_TRUE(about.lblOS->text().startsWith(QStringLiteral("Running on ")));
    // A dialog frame: no minimise or maximise box.
    EXPECT_EQ(about.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    // Neither box hint is set, and CustomizeWindowHint makes the frame show only the hints that
    // are given.
    EXPECT_FALSE(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::CustomizeWindowHint));
}

TEST_F(AboutWindow, ShowsTheVersionAndBuildDateOfTheExecutable)
{
    useVersionedExecutable();
    QFile file(QString::fromStdString(executable));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The build date is read from the executable's modification time, so it is set to noon on 19
    // June 2004 before the window is made.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2004, 6, 19), QTime(12, 0)), QFileDevice::FileModificationTime));
    file.close();
    createWindow();
    TFormAbout about(*services, QStringLiteral("x"));

    // The expected separator comes from the system locale's short format, so the test holds
    // whatever the machine's locale is.
    const QString separator = DateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version %1.%2.%3 Build %4    6")
                                                .arg(kFileVersionMajor)
                                                .arg(kFileVersionMinor)
                                                .arg(kFileVersionRelease)
                                                .arg(kFileVersionBuild) +
                                            separator + QStringLiteral("19") + separator + QStringLiteral("2004"));
}

TEST_F(AboutWindow, EnterClosesItAndEscapeDoesNothing)
{
    createWindow();
    TFormAbout about(*services, QStringLiteral("x"));
    about.show();
    // Escape would reject a plain QDialog; here the window stays shown.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_TRUE(about.isVisible());
    // Return on the OK button accepts the dialog and hides it.
    QTest::keyClick(about.OKButton, Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
} // namespace pelmorra::test
