#pragma once

#include "BitmapFactory.h"
#include "Doubles.h"
#include "ScriptedUpdateServer.h"
#include "TestFiles.h"

#include "ui/FormMain.h"
#include "ui/Services.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace pelmorra::test {

// A main window over doubles: scripted dialogs, a recording shell, a registry of the test's
// choosing, an empty Wine prefix and an executable path inside a temporary folder.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(root()).mkpath(QStringLiteral("prefix/drive_c"));
        QDir(root()).mkpath(QStringLiteral("app"));
        executable = path("app/Pelmorra");
    }

    void TearDown() override
    {
        if (window)
            destroyWindow();
    }

    // The temporary folder, ending in the separator.
    QString root() const { return QString::fromStdString(temp.path()); }
    std::string path(const QString& relative) const { return (root() + relative).toStdString(); }

    TFormMain& createWindow()
    {
        services = std::make_unique<Services>(Services{dialogs, shell, registry, path(QStringLiteral("prefix")),
                                                       executable, [this] { return updateServer.makeClient(); },
                                                       [this] { ++quitRequests; }});
        services->notify = [this](const std::string& summary, const std::string&) { notifications.push_back(summary); };
        window = std::make_unique<TFormMain>(*services);
        return *window;
    }

    void destroyWindow() { window.reset(); }

    // A small 24-bit bottom-up bitmap of one colour.
    static void writeBitmap(const std::string& file, int width = 4, int height = 2)
    {
        writeFile(file, makeBitmap(Picture(width, height, kRed)));
    }

    // A UT2004 game folder with `count` screenshots; returns the game folder with its separator.
    std::string makeGameFolder(int count)
    {
        QDir(root()).mkpath(QStringLiteral("game/ScreenShots"));
        for (int i = 1; i <= count; ++i)
            writeBitmap(path(QStringLiteral("game/ScreenShots/Shot%1.bmp").arg(i, 5, 10, QLatin1Char('0'))));
        return path(QStringLiteral("game/"));
    }

    // Puts a copy of this test executable, which carries the program's version block, where the
    // program's executable is expected.
    void useVersionedExecutable()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELMORRA_TEST_EXECUTABLE), QString::fromStdString(executable)));
    }

    void writeSettings(const std::string& lines)
    {
        QFile out(QString::fromStdString(path(QStringLiteral("app/Pelmorra.INI"))));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(("[Pelmorra Settings]\r\n" + lines).c_str());
    }

    QStringList filesIn(const QString& relative) const
    {
        return QDir(root() + relative).entryList(QDir::Files, QDir::Name);
    }

    TempFolder temp;
    std::string executable;
    std::vector<std::string> notifications; // the summaries of the desktop notifications shown
    ScriptedDialogs dialogs;
    RecordingShell shell;
    FakeRegistry registry;
    ScriptedUpdateServer updateServer;
    int quitRequests = 0;
    std::unique_ptr<Services> services;
    std::unique_ptr<TFormMain> window;
};

} // namespace pelmorra::test
