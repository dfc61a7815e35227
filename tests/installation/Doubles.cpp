/*
 * Test doubles for the installation code's dialogs, registry and Wine prefix. ScriptedDialogs
 * plays back a queue of expected dialog calls with their answers, writes each call to a shared log
 * and fails the test when a call comes unexpected or differs from the script. verifyAllAsked must
 * run after the code under test to report steps that were never reached. FakeRegistry answers
 * lookups from a map and throws for keys listed in notText. TemporaryPrefix lays out a Wine prefix
 * in a temporary folder, and the free helpers make folders and read fixture files.
 */
#include "Doubles.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Error.h"

namespace pelmorra::test {

// Returns the object itself, so expectations can be chained in the order the code must ask them.
ScriptedDialogs& ScriptedDialogs::expectConfirm(const std::string& text, Answer answer)
{
    script_.push_back({"confirm", text, answer});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInformation(const std::string& text)
{
    script_.push_back({"information", text, Answer::None});
    return *this;
}

// Every step still queued was never taken by a call, and each one is reported as a separate
// failure.
void ScriptedDialogs::verifyAllAsked() const
{
    for (const Step& step : script_)
        ADD_FAILURE() << "never asked: " << step.kind << ": " << step.text;
}

// The call is logged before it is checked, so the log shows it even when it fails. With an empty
// script it answers None. Otherwise it takes the front step. The scripted answer is returned even
// if the kind or text did not match, because EXPECT_EQ does not stop the test.
Answer ScriptedDialogs::take(const std::string& kind, const std::string& text)
{
    log_.push_back(kind + ": " + text);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << kind << ": " << text;
        return Answer::None;
    }
    const Step step = script_.front();
    script_.pop_front();
    EXPECT_EQ(step.kind, kind);
    EXPECT_EQ(step.text, text);
    return step.answer;
}

Answer ScriptedDialogs::confirm(const std::string& text) { return take("confirm", text); }
void ScriptedDialogs::error(const std::string& text) { take("error", text); }
void ScriptedDialogs::information(const std::string& text) { take("information", text); }
void ScriptedDialogs::errorReport(const std::string& text) { take("errorReport", text); }
// The start folder is checked as the step's text, and no folder is ever picked.
std::optional<std::string> ScriptedDialogs::pickFolder(const std::string& startFolder)
{
    take("pickFolder", startFolder);
    return std::nullopt;
}

// Lookups are logged with a "registry: " prefix, so tests can filter them out of the dialog steps.
// Keys in notText throw before the map is consulted.
std::optional<std::string> FakeRegistry::readDefaultValue(const std::string& keyPath)
{
    log_.push_back("registry: " + keyPath);
    for (const std::string& key : notText)
        if (key == keyPath)
            throw Error("Invalid data type for ''");
    const auto found = values.find(keyPath);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

// drives_ is built from path_, and path_ from root_, so their declaration order decides that each
// is ready in time. The c: link is relative to dosdevices, so it resolves inside the prefix
// wherever the temporary folder lies.
TemporaryPrefix::TemporaryPrefix()
    : path_(root_.path() + "wine"), drives_(path_)
{
    makeFolders(path_ + "/drive_c");
    makeFolders(path_ + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", path_ + "/dosdevices/c:");
}

void TemporaryPrefix::installFixtureRegistry() const
{
    writeFile(path_ + "/user.reg", fixture("user.reg"));
    writeFile(path_ + "/system.reg", fixture("system.reg"));
}

void makeFolders(const std::string& path)
{
    std::filesystem::create_directories(path);
}

// The fixture folder comes from the PELMORRA_INSTALLATION_FIXTURES macro.
std::string fixture(const std::string& name)
{
    return readFile(std::string(PELMORRA_INSTALLATION_FIXTURES) + "/" + name);
}

} // namespace pelmorra::test
