// On Windows the registry is the system's and the paths it holds are native.
#include "platform/SystemRegistry.h"

#include "platform/WindowsRegistry.h"

namespace pelmorra {

std::shared_ptr<RegistryFiles> SystemRegistryFiles(std::vector<std::string>)
{
    return nullptr;
}

std::unique_ptr<ClassesRootRegistry> SystemClassesRoot(std::shared_ptr<RegistryFiles>)
{
    return std::make_unique<WindowsRegistry>();
}

DrivePaths SystemDrivePaths()
{
    return DrivePaths(std::string());
}

} // namespace pelmorra
