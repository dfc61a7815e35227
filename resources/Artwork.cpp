#include "resources/Artwork.h"

#include "installation/Editions.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pelmorra::artwork {

namespace {

// A transparent pixmap of the logical size, with device pixels for the ratio given.
QPixmap blankPixmap(const QSize& logical, qreal devicePixelRatio)
{
    QPixmap pixmap(logical * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A shield in the edition's colours with its short name, drawn so no image files need shipping.
QPixmap editionIcon(const EditionBadge& badge, qreal devicePixelRatio)
{
    const QColor top = QColor::fromRgb(badge.topColour);
    const QColor bottom = QColor::fromRgb(badge.bottomColour);
    const QString text = QString::fromUtf8(badge.text.data(), static_cast<qsizetype>(badge.text.size()));

    QPixmap pixmap = blankPixmap(QSize(32, 32), devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath shield;
    shield.moveTo(3, 2);
    shield.lineTo(29, 2);
    shield.lineTo(29, 15);
    shield.cubicTo(29, 24, 22, 28, 16, 31);
    shield.cubicTo(10, 28, 3, 24, 3, 15);
    shield.closeSubpath();

    QLinearGradient fill(0, 0, 0, 32);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(shield, fill);
    painter.setPen(QPen(QColor(30, 30, 30), 1.5));
    painter.drawPath(shield);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(text.size() > 2 ? 9 : 12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(3, 4, 26, 20), Qt::AlignCenter, text);
    return pixmap;
}

} // namespace

QList<QPixmap> editionIcons(qreal devicePixelRatio)
{
    QList<QPixmap> icons;
    for (const Edition& edition : kEditions)
        icons.append(editionIcon(edition.badge, devicePixelRatio));
    return icons;
}

QPixmap programIconPixmap(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in device pixels, so that the thin lines of the small sizes fall on whole pixels.
    // A rounded tile fills the square: a dark outline reads on light panels, a light rim inside
    // it on dark ones, and the tile's blue lies between the two.
    const qreal unit = side / 32.0;
    const qreal outline = std::max(1.0, std::round(unit));
    const QRectF tile(outline / 2, outline / 2, side - outline, side - outline);
    const qreal radius = side * 0.18;
    QLinearGradient body(0, 0, 0, side);
    body.setColorAt(0, QColor(74, 124, 196));
    body.setColorAt(1, QColor(28, 52, 98));
    painter.setBrush(body);
    painter.setPen(QPen(QColor(12, 18, 30), outline));
    painter.drawRoundedRect(tile, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(225, 235, 250, 200), outline));
    painter.drawRoundedRect(tile.adjusted(outline, outline, -outline, -outline), radius - outline, radius - outline);

    // A crosshair: screenshots of a shooter. An odd line width is centred on a pixel's middle.
    const qreal width = std::max(1.0, std::round(unit * 2));
    const qreal centre = std::floor(side / 2.0) - (static_cast<int>(width) % 2 ? 0.5 : 0.0);
    const qreal ring = side * 0.21;
    const qreal inner = ring * 0.45;
    const qreal outer = side / 2.0 - 2 * outline - unit * 1.5;
    painter.setPen(QPen(QColor(255, 176, 48), width, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(QPointF(centre, centre), ring, ring);
    painter.drawLine(QPointF(centre, centre - outer), QPointF(centre, centre - inner));
    painter.drawLine(QPointF(centre, centre + inner), QPointF(centre, centre + outer));
    painter.drawLine(QPointF(centre - outer, centre), QPointF(centre - inner, centre));
    painter.drawLine(QPointF(centre + inner, centre), QPointF(centre + outer, centre));
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(programIconPixmap(side));
    return icon;
}

QIcon searchGlyph()
{
    QIcon icon;
    for (const int side : {16, 20, 24, 32, 40, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 16.0, side / 16.0);
        // Lens with a light glass, and the handle to the lower right.
        painter.setPen(QPen(QColor(40, 60, 90), 1.6));
        painter.setBrush(QColor(200, 225, 245));
        painter.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        painter.setPen(QPen(QColor(40, 60, 90), 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 10), QPointF(14.2, 14.2));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap productPicture(const QSize& size, qreal devicePixelRatio)
{
    QPixmap pixmap = blankPixmap(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A rounded tile that keeps clear of the picture's lower edge, where the copyright line
    // of the About window runs over it.
    const QRectF tile(4, 4, size.width() - 8, size.height() * 0.82);
    QLinearGradient sky(0, tile.top(), 0, tile.bottom());
    sky.setColorAt(0, QColor(25, 35, 70));
    sky.setColorAt(0.6, QColor(160, 80, 50));
    sky.setColorAt(1, QColor(40, 25, 20));
    painter.setBrush(sky);
    painter.setPen(QPen(QColor(20, 20, 30), 1));
    painter.drawRoundedRect(tile, 8, 8);
    const int side = static_cast<int>(std::min(tile.width(), tile.height()) * 0.7);
    // The icon drawn afresh at the size it is shown, not a small one enlarged.
    QPixmap icon = programIconPixmap(qRound(side * devicePixelRatio));
    icon.setDevicePixelRatio(devicePixelRatio);
    painter.drawPixmap(QPointF(tile.center().x() - side / 2.0, tile.center().y() - side / 2.0), icon);
    return pixmap;
}

} // namespace pelmorra::artwork
