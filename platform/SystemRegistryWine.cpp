// Without Windows underneath, the games live in the default Wine prefix.
#include "platform/SystemRegistry.h"

namespace pelmorra {

std::shared_ptr<RegistryFiles> SystemRegistryFiles(std::vector<std::string> keptKeys)
{
    return std::make_shared<RegistryFiles>(std::move(keptKeys));
}

std::unique_ptr<ClassesRootRegistry> SystemClassesRoot(std::shared_ptr<RegistryFiles> files)
{
    return std::make_unique<WineRegistry>(defaultWinePrefix(), std::move(files));
}

DrivePaths SystemDrivePaths()
{
    return DrivePaths(defaultWinePrefix());
}

} // namespace pelmorra
