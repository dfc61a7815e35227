#pragma once

#include "Doubles.h"

#include "ui/FormMain.h"
#include "ui/Services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelmorra::testing {

// A main window over doubles: scripted dialogs, a recording shell, a registry of the test's
// choosing, an empty Wine prefix and an executable path inside a temporary folder.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        QDir(temp.path()).mkpath(QStringLiteral("prefix/drive_c"));
        QDir(temp.path()).mkpath(QStringLiteral("app"));
        executable = path("app/Pelmorra");
    }

    void TearDown() override
    {
        if (window)
            destroyWindow();
    }

    std::string path(const QString& relative) const { return (temp.path() + QLatin1Char('/') + relative).toStdString(); }

    TFormMain& createWindow()
    {
        services = std::make_unique<Services>(Services{
            dialogs, shell, registry, path(QStringLiteral("prefix")), executable,
            [this] { return updateServer.makeClient(); },
            [this] { ++quitRequests; }});
        window = std::make_unique<TFormMain>(*services);
        return *window;
    }

    void destroyWindow() { window.reset(); }

    // A small 24-bit bottom-up bitmap of one colour.
    static void writeBitmap(const std::string& file, int width = 4, int height = 2)
    {
        const int stride = (width * 3 + 3) & ~3;
        const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * height);
        std::vector<std::uint8_t> data(54 + pixelBytes, 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        data[0] = 'B';
        data[1] = 'M';
        put32(2, static_cast<std::uint32_t>(data.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<std::uint32_t>(width));
        put32(22, static_cast<std::uint32_t>(height));
        data[26] = 1;
        data[28] = 24;
        put32(34, pixelBytes);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data[54 + y * stride + x * 3 + 2] = 200; // red
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    }

    // A UT2004 game folder with `count` screenshots; returns the game folder with its separator.
    std::string makeGameFolder(int count)
    {
        QDir(temp.path()).mkpath(QStringLiteral("game/ScreenShots"));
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
        return QDir(temp.path() + QLatin1Char('/') + relative).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir temp;
    std::string executable;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    FakeRegistry registry;
    ScriptedUpdateServer updateServer;
    int quitRequests = 0;
    std::unique_ptr<Services> services;
    std::unique_ptr<TFormMain> window;
};

} // namespace pelmorra::testing
