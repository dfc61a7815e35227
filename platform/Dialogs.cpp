/*
 * Finishes the text of the default error report: "Disk full" becomes "Disk full.", while "Done!"
 * stays as it is.
 */
#include "platform/Dialogs.h"

namespace pelmorra {

std::string errorReportText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

} // namespace pelmorra
