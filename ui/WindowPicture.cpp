// Build-time tool: a picture of the main window as a player sees it after a first start, for the
// AppStream metainfo. The real window is built under the offscreen platform in a scratch home of
// its own (a native UT2004 install with three screenshots), starts up, converts the shots with
// "Go", and is grabbed.
//   pelmorra_window_picture <output.png>
// Nothing outside the scratch folder is read or written: HOME, XDG_CONFIG_HOME and WINEPREFIX
// point into it, no update check runs and no shell is called.

#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "resources/Artwork.h"
#include "ui/Fonts.h"
#include "ui/FormMain.h"
#include "ui/Services.h"
#include "version/UpdateClient.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace pelmorra {
namespace {

// Takes every folder the start-up finds and shows nothing.
class AgreeingDialogs : public Dialogs {
public:
    Answer confirm(const std::string&) override { return Answer::Yes; }
    void error(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void information(const std::string&) override {}
    void list(const std::string&) override {}
    void errorReport(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    std::optional<std::string> pickFolder(const std::string&) override { return std::nullopt; }
};

class NoShell : public Shell {
public:
    void open(const std::string&) override {}
};

class EmptyRegistry : public ClassesRootRegistry {
public:
    std::optional<std::string> readDefaultValue(const std::string&) override { return std::nullopt; }
};

class OfflineUpdateClient : public UpdateClient {
public:
    std::string fetch() override { throw std::runtime_error("offline"); }
};

// A 24-bit bitmap, width x height, in a colour gradient: a screenshot as the game writes one.
QByteArray screenshotBitmap(int width, int height, int tint)
{
    const int rowSize = (width * 3 + 3) & ~3;
    const int dataSize = rowSize * height;
    QByteArray file(54 + dataSize, '\0');
    auto put32 = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<quint32>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, static_cast<quint32>(dataSize));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int at = 54 + y * rowSize + x * 3;
            file[at] = static_cast<char>(tint);
            file[at + 1] = static_cast<char>(x * 255 / width);
            file[at + 2] = static_cast<char>(y * 255 / height);
        }
    return file;
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace
} // namespace pelmorra

int main(int argc, char* argv[])
{
    using namespace pelmorra;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    const QString home = scratch.filePath(QStringLiteral("home/player"));
    const QString shots = home + QStringLiteral("/.ut2004/ScreenShots");
    const QString program = scratch.filePath(QStringLiteral("Pelmorra"));
    if (!QDir().mkpath(shots) || !QDir().mkpath(program)) {
        std::fprintf(stderr, "cannot make the scratch home\n");
        return 1;
    }
    for (int i = 1; i <= 3; ++i)
        if (!writeFile(shots + QStringLiteral("/Shot0000%1.bmp").arg(i), screenshotBitmap(64, 48, 60 * i))) {
            std::fprintf(stderr, "cannot write a screenshot\n");
            return 1;
        }
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("WINEPREFIX", (home + QStringLiteral("/.wine")).toLocal8Bit());

    QApplication app(argc, argv);
    InstallFontSubstitutions();
    app.setWindowIcon(artwork::programIcon());

    AgreeingDialogs dialogs;
    NoShell shell;
    EmptyRegistry registry;
    Services services{
        dialogs,
        shell,
        registry,
        (home + QStringLiteral("/.wine")).toStdString(),
        (program + QStringLiteral("/Pelmorra")).toStdString(),
        [] { return std::make_unique<OfflineUpdateClient>(); },
        [] {},
        home.toStdString(),
    };

    int status = 0;
    {
        TFormMain formMain(services);
        formMain.show();
        QApplication::processEvents();
        formMain.ButtonConvert->click();
        for (int round = 0; round < 1000 && !formMain.StatusBar1->text().startsWith(QStringLiteral("Converted"));
             ++round)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        const QString statusText = formMain.StatusBar1->text();
        if (!statusText.startsWith(QStringLiteral("Converted"))) {
            std::fprintf(stderr, "the run did not finish: %s\n", qPrintable(statusText));
            status = 1;
        } else if (!formMain.grab().save(output, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            status = 1;
        }
    }
    return status;
}
