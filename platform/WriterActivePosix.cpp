// Writers on POSIX: open files carry no share modes that would tell of one.
#include "platform/WriterActive.h"

namespace pelmorra {

bool WriterActive(const std::string&)
{
    return false;
}

} // namespace pelmorra
