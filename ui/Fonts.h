#pragma once

#include <QFont>

namespace pelmorra {

// The windows are laid out for the classic Windows dialog fonts. Where those are missing, fonts
// of the same widths stand in for them, so captions fit their designed boxes.
void InstallFontSubstitutions();

// The windows' font: "MS Sans Serif", 11 pixels high.
QFont WindowFont();

} // namespace pelmorra
