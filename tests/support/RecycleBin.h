#pragma once

#include <string>
#include <vector>

// The items of the Windows Recycle Bin as the shell lists them (Windows test programs only).
namespace pelmorra::test {

struct RecycleBinItem {
    std::string name;    // as the shell shows it (without its extension where the user hides them)
    std::string from;    // the folder it was deleted from
    std::string parsing; // on Windows the path of the file that keeps it; Wine gives the name again
};

// Read in an apartment of their own, so that the caller's COM state does not matter.
std::vector<RecycleBinItem> recycleBinItems();

} // namespace pelmorra::test
