#pragma once

#include "platform/Registry.h"
#include "platform/WinePrefix.h"

#include <memory>
#include <string>
#include <vector>

// The registry and the drive letters of the system the program runs on: on Windows its own
// registry, and paths that are native already; elsewhere those of the default Wine prefix.
namespace pelmorra {

// The reader of the default Wine prefix's registry files, keeping the keys given (see
// RegistryFiles), for the classes root and the search of the player's other prefixes to share.
// Empty on Windows, which has no registry files to read.
std::shared_ptr<RegistryFiles> SystemRegistryFiles(std::vector<std::string> keptKeys);

// HKEY_CLASSES_ROOT: Windows's own, else the default Wine prefix's, read through `files` when
// given.
std::unique_ptr<ClassesRootRegistry> SystemClassesRoot(std::shared_ptr<RegistryFiles> files = nullptr);

// What turns the registry's and the editions' Windows paths into the program's own.
DrivePaths SystemDrivePaths();

} // namespace pelmorra
