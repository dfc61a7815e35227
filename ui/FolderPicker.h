#pragma once

#include <string>

namespace pelmorra {

class Dialogs;

// What OK in the folder picker does with the folder name typed or picked: a folder that does not
// exist is offered for creation ("Create it?"); only Yes lets the picker close, and the folder is
// then created with its missing parents. Returns whether the picker may close with this name.
bool AcceptPickedFolder(const std::string& folder, Dialogs& dialogs);

// Where the picker starts: the destination text when it names a folder, else the current folder.
std::string PickerStartFolder(const std::string& destinationText, const std::string& currentFolder);

} // namespace pelmorra
