#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace pelmorra::artwork {

// The three 32x32 edition icons in edition order (UT2004, UT2003, UT).
QList<QPixmap> editionIcons();
// The program's main icon.
QIcon programIcon();
// The About window's product picture.
QPixmap productPicture(const QSize& size);

} // namespace pelmorra::artwork
