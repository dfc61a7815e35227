#pragma once

#include <string>

namespace pelmorra {

// Whether a program (this one included) still has the file open for writing, as far as the system
// can tell. Windows can: a file open for writing cannot be opened by a reader that refuses to share
// it with writers. The check holds such a reader open for a moment, and a writer opening the file
// just then would be refused: it is meant for a file that looks finished already. POSIX keeps no
// such record: there the answer is false, and a watch learns from the close-after-write event.
bool WriterActive(const std::string& path);

} // namespace pelmorra
