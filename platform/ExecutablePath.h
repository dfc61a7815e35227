#pragma once

#include <string>

namespace pelmorra {

// The running program's executable file as the system knows it, absolute (on Linux with symbolic
// links followed). Empty when the system cannot say.
std::string RunningExecutableFile();

// The path the program was started as, without following symbolic links, so that a program
// linked into a game's folder takes its name and folder from the link: `startedAs` is argv[0]
// (made absolute against the current folder, or looked up in PATH when it names no folder).
// argv[0] is whatever the starting process chose, so it is taken only when it leads to the
// running executable itself (`running`, the resolved path); otherwise `running` is the answer.
// On Windows, where a program is not started through links, it is always `running`.
std::string StartedExecutablePath(const std::string& startedAs, const std::string& running);

// The name a command line starts the program by, for the texts that show how to call it: the
// executable's file name; on Windows without its ".exe", which the command prompt adds itself.
std::string CommandName(const std::string& executablePath);

} // namespace pelmorra
