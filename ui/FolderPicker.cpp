/*
 * Folder-picker helpers: one decides whether OK may close the picker, asking before it creates a
 * missing folder; the other picks where the picker opens.
 */
#include "ui/FolderPicker.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

namespace pelmorra {

bool AcceptPickedFolder(const std::string& folder, Dialogs& dialogs)
{
    if (fs::directoryExists(folder))
        return true;
    if (dialogs.confirm("The specified directory does not exist. Create it?") != Answer::Yes)
        return false;
    fs::createDirectories(folder);
    return true;
}

std::string PickerStartFolder(const std::string& destinationText, const std::string& currentFolder)
{
    // An empty text is refused before any disk check.
    return !destinationText.empty() && fs::directoryExists(destinationText) ? destinationText : currentFolder;
}

} // namespace pelmorra
