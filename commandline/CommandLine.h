#pragma once

#include <string>

namespace pelmorra {

// The program started with arguments other than Qt's own options of a window (OpensTheWindow):
// converts (and watches) without a window and without a display, prints its lines, and returns the
// exit status (0 every file handled, 1 some failed, 2 bad usage or no game folder). Makes its own
// QCoreApplication, never a QApplication.
int RunCommandLine(int argc, char* argv[]);

// The path the program was started as (a link's own path, not its target's), as the window and
// the command line both take it; needs the QCoreApplication (or QApplication) made.
std::string RunningExecutablePath(const char* argv0);

} // namespace pelmorra
