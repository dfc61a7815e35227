// How quickly the window answers while its watch converts a burst of screenshots (not a test):
// a timer on the window's thread is due every 5 ms, and how late it comes is what a player feels
// as a menu that opens late. Measured idle with the watch on, then during the burst.
//
//   pelmorra_window_bench [SHOTS]     (default 20 shots of 1920x1080)

#include "BitmapFactory.h"
#include "Doubles.h"
#include "ScriptedUpdateServer.h"
#include "TestFiles.h"

#include "ui/Controls.h"
#include "ui/FormMain.h"
#include "ui/RadioGroup.h"
#include "ui/Services.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace pelmorra;

// The largest delay of a 5 ms timer while the event loop runs for `milliseconds`, or until `done`.
double largestDelay(int milliseconds, const std::function<bool()>& done = {})
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    qint64 largest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        largest = std::max(largest, now - last - 5);
        last = now;
    });
    tick.start(5);
    while (clock.elapsed() < milliseconds && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return static_cast<double>(std::max<qint64>(largest, 0));
}

} // namespace

int main(int argc, char** argv)
{
    const int shots = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    test::TempFolder temp;
    std::filesystem::create_directories(temp / "game/ScreenShots");
    std::filesystem::create_directories(temp / "prefix/drive_c");
    std::filesystem::create_directories(temp / "app");
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    test::FakeRegistry registry;
    test::ScriptedUpdateServer updateServer;
    Services services{
        dialogs, shell, registry, temp / "prefix", temp / "app/Pelmorra", [&] { return updateServer.makeClient(); },
        [] {}};
    TFormMain window(services);
    window.show();
    window.EditUTDir->setText(QString::fromStdString(temp / "game"));
    window.RadioGroupVersion->setItemIndex(0);
    window.RadioGroupOption->setItemIndex(0);
    window.miWatchFolder->setChecked(true);

    const double idle = largestDelay(1000);
    const std::vector<std::uint8_t> bitmap = test::makeBitmap(test::photoLikePicture(1920, 1080, 7));
    // The game writes its shots one after the other, as fast as the disk takes them.
    std::thread game([&] {
        for (int i = 1; i <= shots; ++i)
            test::writeFile(temp / ("game/ScreenShots/Shot" + std::to_string(10000 + i) + ".bmp"), bitmap);
    });
    QElapsedTimer burst;
    burst.start();
    const QString converted = QStringLiteral(": %1 converted").arg(shots);
    const double during = largestDelay(120000, [&] { return window.statusText().endsWith(converted); });
    const double seconds = static_cast<double>(burst.elapsed()) / 1000;
    game.join();
    const std::string status = window.statusText().toStdString();
    window.miWatchFolder->setChecked(false);

    const bool fast = during <= 100;
    std::printf("window during a watch burst of %d shots of 1920x1080 (%.1f s, status \"%s\"): a 5 ms timer came at "
                "most %.0f ms late idle, %.0f ms late during the burst%s\n",
                shots, seconds, status.c_str(), idle, during, fast ? " (at most 100 ms: OK)" : " FAIL: over 100 ms");
    return fast ? 0 : 1;
}
