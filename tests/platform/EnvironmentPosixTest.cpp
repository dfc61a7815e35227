// The folders the environment names on POSIX.
#include "platform/WinePrefix.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pelmorra {
namespace {

// Sets an environment variable (nullptr: removes it) for the life of the object.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            test::setEnvironment(name, value);
        else
            test::unsetEnvironment(name);
    }
    ~Variable()
    {
        if (old_)
            test::setEnvironment(name_, *old_);
        else
            test::unsetEnvironment(name_);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// $XDG_CONFIG_HOME counts when it is an absolute path, as the XDG rules say; otherwise ~/.config.
TEST(Environment, TheConfigurationFolderIsXdgConfigHomeElseTheHomesConfig)
{
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/conf", "/home/p", "/x/conf"},
        {"/x/conf/", "/home/p", "/x/conf/"},
        {nullptr, "/home/p", "/home/p/.config"},
        {"", "/home/p", "/home/p/.config"},
        {"conf", "/home/p/", "/home/p/.config"},
        {nullptr, "home/p", ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        Variable xdg("XDG_CONFIG_HOME", c.xdg);
        Variable home("HOME", c.home);
        EXPECT_EQ(userConfigurationFolder(), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

} // namespace
} // namespace pelmorra
