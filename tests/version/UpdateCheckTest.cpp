#include "version/CurlUpdateClient.h"
#include "version/UpdateCheck.h"

#include "platform/Error.h"

#include "LoopbackHttpServer.h"
#include "Doubles.h"
#include "ScriptedUpdateServer.h"

#include <gtest/gtest.h>

#include <optional>

namespace pelmorra {
namespace {

using test::LoopbackHttpServer;
using test::ScriptedDialogs;
using test::ScriptedUpdateServer;

// An executable of version 1.1.0.26, whatever the program's own version: the cases below are
// read against it.
const std::string kExecutable = std::string(PELMORRA_PROBE_DIR) + "/version_probe_release" PELMORRA_PROBE_SUFFIX;
// Expected entries use the dialogs double's "kind: text" form; two spaces stand after
// "available.".
const std::string kUpdateQuestion = "confirm: An Update is available.  Do you want to download it now?";
const std::string kNoUpdates = "information: No Updates are available";

// The connection error box wraps the failure's message between a fixed head and a line asking the
// user to check the Internet connection.
std::string connectionErrorBox(const std::string& message)
{
    return "error: Error connecting to server: " + message + "\nMake sure you are connected to the Internet.";
}

// CheckForUpdate both shows the error box and rethrows an Error with the server's message
// unchanged; the test fails if nothing is thrown.
TEST(CheckForUpdate, ShowsTheConnectionErrorAndPassesItOn)
{
    ScriptedDialogs dialogs;
    dialogs.defaultAnswer = Answer::Yes;
    ScriptedUpdateServer server;
    server.failure = "Could not resolve host: www.ferrowind.com";
    const auto client = server.makeClient();
    try {
        CheckForUpdate(*client, dialogs, kExecutable);
        FAIL() << "the error was swallowed";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Could not resolve host: www.ferrowind.com");
    }
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{connectionErrorBox("Could not resolve host: www.ferrowind.com")});
}

// The own version is read from the executable it is given, at each check.
TEST(CheckForUpdate, ComparesWithTheGivenExecutablesVersion)
{
    ScriptedDialogs dialogs;
    dialogs.defaultAnswer = Answer::Yes;
    ScriptedUpdateServer server;
    server.body = "<Program_Version>1.2.0.0</Program_Version>";
    const auto client = server.makeClient();
    EXPECT_TRUE(CheckForUpdate(*client, dialogs, kExecutable));
    EXPECT_FALSE(CheckForUpdate(
        *client, dialogs, std::string(PELMORRA_PROBE_DIR) + "/version_probe_prerelease" PELMORRA_PROBE_SUFFIX)); // 2.5
    // CheckForUpdate itself shows no box when a check succeeds, and each call fetches again, so
    // there are 2 fetches for 2 calls.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(server.fetches, 2);
}

TEST(CheckForUpdate, WithoutOwnVersionAnythingPublishedIsNewer)
{
    ScriptedDialogs dialogs;
    dialogs.defaultAnswer = Answer::Yes;
    ScriptedUpdateServer server;
    server.body = "<Program_Version>0.0.1</Program_Version>";
    const auto client = server.makeClient();
    // No file to read a version from, so even 0.0.1 counts as newer.
    EXPECT_TRUE(CheckForUpdate(*client, dialogs, std::string(PELMORRA_PROBE_DIR) + "/no-such-file"));
}

struct AnswerCase {
    Answer answer;
    int timerStarts;
};

class UpdateQuestion : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(UpdateQuestion, OnlyYesStartsTheDownloadTimer)
{
    ScriptedDialogs dialogs;
    dialogs.defaultAnswer = Answer::Yes;
    // The parameter's answer replaces the Yes set just above.
    dialogs.defaultAnswer = GetParam().answer;
    ScriptedUpdateServer server;
    server.body = "<Program_Version>2.0</Program_Version>";
    const auto client = server.makeClient();
    int timerStarts = 0;
    // The question is shown once whatever the answer; the callback runs only after Yes, so No and
    // None leave the count at 0.
    RunUpdateCheckCommand(*client, dialogs, kExecutable, true, [&] { ++timerStarts; });
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kUpdateQuestion});
    EXPECT_EQ(timerStarts, GetParam().timerStarts);
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateQuestion,
                         ::testing::Values(AnswerCase{Answer::Yes, 1}, AnswerCase{Answer::No, 0},
                                           AnswerCase{Answer::None, 0}));

TEST(RunUpdateCheckCommand, SwallowsEveryError)
{
    ScriptedDialogs dialogs;
    dialogs.defaultAnswer = Answer::Yes;
    ScriptedUpdateServer server;
    server.body = "<Program_Version>2.0</Program_Version>";
    const auto client = server.makeClient();
    // The timer callback throws; the command catches it and adds no error box, so the question
    // stays the only entry.
    EXPECT_NO_THROW(
        RunUpdateCheckCommand(*client, dialogs, kExecutable, true, [] { throw Error("timer cannot start"); }));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kUpdateQuestion});
}

// The whole road over HTTP: a loopback server plays the maker's server, the real client fetches,
// and the command shows exactly these boxes, from the menu (with sender) and at start-up
// (without).
enum class Outcome { Newer, NotNewer, Failure };

// One HTTP scenario: what names the case, and reply is the raw bytes the loopback server sends.
struct ServerCase {
    const char* what;
    std::string reply;
    Outcome outcome;
    // The failure's message after "Error connecting to server: "; empty where it is libcurl's.
    std::string failure = {};
    // Silent makes the server accept but never answer, which the client sees as a timeout.
    LoopbackHttpServer::Behaviour behaviour = LoopbackHttpServer::Behaviour::Answer;
    // When set, no server is started and the client is pointed at refusingAddress.
    bool refusing = false;
};

// Content-Length is computed from the body, so an empty body gives "Content-Length: 0" and the
// client reads exactly the body's bytes.
std::string okReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

std::string published(const std::string& version)
{
    return okReply("<?xml version=\"1.0\"?>\r\n<XML_DIZ_INFO><Program_Info><Program_Version>" + version +
                   "</Program_Version><Program_Release_Year>2004</Program_Release_Year></Program_Info>"
                   "</XML_DIZ_INFO>\r\n");
}

class UpdateCheckOverHttp : public ::testing::TestWithParam<std::tuple<ServerCase, bool>> {};

TEST_P(UpdateCheckOverHttp, ShowsExactlyTheseBoxes)
{
    const auto& [c, hasSender] = GetParam();
    std::optional<LoopbackHttpServer> server;
    // Refused cases keep this address; otherwise it is replaced by the address of the server
    // started below.
    std::string address = test::refusingAddress();
    if (!c.refusing) {
        server.emplace(c.reply, c.behaviour);
        address = server->address();
    }
    // The silent case gets a 1000 ms limit so that it fails quickly; every other case gets 20000
    // ms.
    const bool silent = c.behaviour == LoopbackHttpServer::Behaviour::Silent;
    CurlUpdateClient client(std::string(kMakerHost), std::string(kUpdateFilePath), address,
                            HttpLimits{silent ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(20000)});
    ScriptedDialogs dialogs;
    dialogs.defaultAnswer = Answer::Yes;
    int timerStarts = 0;

    // hasSender tells the command it was started from the menu; only then does a "no updates"
    // result show a box.
    RunUpdateCheckCommand(client, dialogs, kExecutable, hasSender, [&] { ++timerStarts; });

    switch (c.outcome) {
    case Outcome::Newer:
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{kUpdateQuestion});
        EXPECT_EQ(timerStarts, 1);
        break;
    case Outcome::NotNewer:
        // At start-up a version that is not newer shows nothing at all.
        EXPECT_EQ(dialogs.shown, hasSender ? std::vector<std::string>{kNoUpdates} : std::vector<std::string>{});
        EXPECT_EQ(timerStarts, 0);
        break;
    case Outcome::Failure:
        ASSERT_EQ(dialogs.shown.size(), 1u);
        // An empty failure marks a message that comes from libcurl and is not fixed here; then
        // only the head, the tail and a non-empty text between them are checked.
        if (!c.failure.empty()) {
            EXPECT_EQ(dialogs.shown[0], connectionErrorBox(c.failure));
        } else {
            const std::string box = dialogs.shown[0];
            const std::string head = "error: Error connecting to server: ";
            const std::string tail = "\nMake sure you are connected to the Internet.";
            // rfind at position 0 matches only when the box starts with head.
            EXPECT_EQ(box.rfind(head, 0), 0u) << box;
            ASSERT_GT(box.size(), head.size() + tail.size()) << box;
            EXPECT_EQ(box.substr(box.size() - tail.size()), tail) << box;
        }
        EXPECT_EQ(timerStarts, 0);
        break;
    }
}

const std::string kLongBody = std::string(20000, ' ') + "<Program_Version>1.1.1.0</Program_Version>";

// Combine with Bool runs every server case twice, once from the menu and once at start-up.
INSTANTIATE_TEST_SUITE_P(
    Servers, UpdateCheckOverHttp,
    ::testing::Combine(
        ::testing::Values(
            ServerCase{"same", published("1.1.0.26"), Outcome::NotNewer},
            ServerCase{"newer_build_only", published("1.1.0.27"), Outcome::NotNewer},
            ServerCase{"newer_release", published("1.1.1.0"), Outcome::Newer},
            ServerCase{"newer_minor", published("1.2.0.0"), Outcome::Newer},
            ServerCase{"newer_major", published("2.0.0.0"), Outcome::Newer},
            ServerCase{"older_release", published("1.0.9.0"), Outcome::NotNewer},
            ServerCase{"older_major", published("0.9.9.9"), Outcome::NotNewer},
            ServerCase{"two_fields", published("1.1"), Outcome::NotNewer},
            ServerCase{"release_not_a_number", published("1.1.x"), Outcome::Newer},
            ServerCase{"one_field", published("2"), Outcome::Newer},
            ServerCase{"between_line_breaks", published("\n1.2.0.5\n"), Outcome::Newer},
            ServerCase{"empty_element", published(""), Outcome::Newer},
            ServerCase{"html_page", okReply("<html><body><h1>Welcome</h1></body></html>"), Outcome::Newer},
            ServerCase{"empty_body", okReply(""), Outcome::NotNewer},
            ServerCase{"not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", Outcome::Failure,
                       "404 Not Found"},
            ServerCase{"redirect",
                       "HTTP/1.1 302 Found\r\nLocation: http://www.ferrowind.com/pad/new.xml\r\n"
                       "Content-Length: 0\r\n\r\n",
                       Outcome::Failure, "302 Found"},
            ServerCase{"success_with_location",
                       "HTTP/1.1 200 OK\r\nLocation: /elsewhere\r\nContent-Length: 24\r\n\r\n"
                       "<Program_Version>2</Prog",
                       Outcome::Failure, "200 OK"},
            ServerCase{"chunked",
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "9\r\n<Program_\r\n1A\r\nVersion>1.2.0.0</Program_V\r\n7\r\nersion>\r\n0\r\n\r\n",
                       Outcome::Newer},
            ServerCase{"ends_by_closing", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kLongBody, Outcome::Newer},
            ServerCase{"never_answers", "", Outcome::Failure, "", LoopbackHttpServer::Behaviour::Silent},
            ServerCase{"refused", "", Outcome::Failure, "", LoopbackHttpServer::Behaviour::Answer, true}),
        ::testing::Bool()),
    [](const auto& info) {
        // The name joins the case with where it started, for example "same_from_menu" or
        // "refused_at_start".
        return std::string(std::get<0>(info.param).what) + (std::get<1>(info.param) ? "_from_menu" : "_at_start");
    });

} // namespace
} // namespace pelmorra
