// Build-time tool: renders the program's icon into a hicolor icon-theme tree, so the installed
// icons come from the very code that draws the icon inside the program.
//   pelmorra_render_icons <output folder> <icon name> <side>...
// writes <output folder>/<side>x<side>/apps/<icon name>.png for each side;
//   pelmorra_render_icons --ico <file.ico> <side>...
// writes one Windows icon file holding every side (each image PNG-compressed, as Windows
// reads them since Vista).

#include "resources/Artwork.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void appendLittleEndian(QByteArray& to, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The ICO container: a header, one directory entry per image, then the images as PNG files.
int writeIcoFile(const QString& file, const std::vector<int>& sides)
{
    std::vector<QByteArray> images;
    for (int side : sides) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!pelmorra::artwork::programIconPixmap(side).save(&buffer, "PNG"))
            return 1;
        images.push_back(png);
    }
    QByteArray ico;
    appendLittleEndian(ico, 0, 2); // reserved
    appendLittleEndian(ico, 1, 2); // an icon, not a cursor
    appendLittleEndian(ico, static_cast<std::uint32_t>(images.size()), 2);
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = sides[i];
        appendLittleEndian(ico, side >= 256 ? 0 : static_cast<std::uint32_t>(side), 1); // 0 means 256
        appendLittleEndian(ico, side >= 256 ? 0 : static_cast<std::uint32_t>(side), 1);
        appendLittleEndian(ico, 0, 1); // no palette
        appendLittleEndian(ico, 0, 1);
        appendLittleEndian(ico, 1, 2);  // planes
        appendLittleEndian(ico, 32, 2); // bits per pixel
        appendLittleEndian(ico, static_cast<std::uint32_t>(images[i].size()), 4);
        appendLittleEndian(ico, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const QByteArray& image : images)
        ico.append(image);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size())
        return 1;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <output folder> <icon name> <side>...\n", argv[0]);
        return 2;
    }
    // No display is needed to paint into pixmaps.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (QString::fromLocal8Bit(argv[1]) == QLatin1String("--ico")) {
        std::vector<int> sides;
        for (int i = 3; i < argc; ++i) {
            const int side = QString::fromLocal8Bit(argv[i]).toInt();
            if (side <= 0 || side > 256) {
                std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
                return 2;
            }
            sides.push_back(side);
        }
        if (writeIcoFile(QString::fromLocal8Bit(argv[2]), sides) != 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }

    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int side = QString::fromLocal8Bit(argv[i]).toInt();
        if (side <= 0) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(side);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !pelmorra::artwork::programIconPixmap(side).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
