#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

// The program's pictures, drawn in code so that every size (and every device pixel ratio) is
// sharp: the window shows them, and the build renders the installed icons from the same code.
namespace pelmorra::artwork {

// The 32x32 icon of each edition, in the order of kEditions, drawn from the edition's badge at the
// device pixel ratio given (a ratio of 2 gives 64x64 device pixels standing for 32x32).
QList<QPixmap> editionIcons(qreal devicePixelRatio = 1.0);
// The program's main icon, side x side pixels.
QPixmap programIconPixmap(int side);
// The program's main icon at the usual icon sizes from 16 to 256 pixels.
QIcon programIcon();
// The search button's glyph, a magnifying glass, at the usual small icon sizes.
QIcon searchGlyph();
// The About window's product picture, size in device-independent pixels.
QPixmap productPicture(const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace pelmorra::artwork
