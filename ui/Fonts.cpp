#include "ui/Fonts.h"

#include <QStringList>

namespace pelmorra {

void InstallFontSubstitutions()
{
    // Arial's metrics (Liberation Sans, Arimo, Nimbus Sans) come closest to MS Sans Serif.
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                              QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(
        QStringLiteral("Arial Black"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
}

QFont WindowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

} // namespace pelmorra
