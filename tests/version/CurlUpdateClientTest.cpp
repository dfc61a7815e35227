/*
 * Tests CurlUpdateClient against a one-shot loopback server that sends scripted reply bytes,
 * checking either the body fetch returns or the Error message it throws. Each client is built with
 * kMakerHost and kUpdateFilePath for the request, but it is routed to the server's own address, so
 * no outside host is contacted. The cases cover the exact request sent, proxy variables in the
 * environment, several body framings, statuses that are refused, the time limit, a refused
 * connection, the size bound and a reply that is cut short.
 */
#include "version/CurlUpdateClient.h"

#include "platform/Error.h"

#include "LoopbackHttpServer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pelmorra {
namespace {

using test::LoopbackHttpServer;

// Builds a fresh client for each call. The request still names kMakerHost while the connection
// goes to server.address(); limits default to HttpLimits{}.
std::string fetchFrom(LoopbackHttpServer& server, HttpLimits limits = {})
{
    CurlUpdateClient client(std::string(kMakerHost), std::string(kUpdateFilePath), server.address(), limits);
    return client.fetch();
}

// Gives the Error's text, or "(no error)" when fetch returns normally. Any other exception type
// passes through and fails the test.
std::string errorOf(LoopbackHttpServer& server, HttpLimits limits = {})
{
    try {
        fetchFrom(server, limits);
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

// The request is compared byte for byte, so any extra header the client adds breaks this case. The
// server stops reading at the empty line, so the comparison ends there too.
TEST(CurlUpdateClient, SendsExactlyTheRequestLinesAndNothingElse)
{
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(fetchFrom(server), "ok");
    EXPECT_EQ(server.receivedRequest(), "GET /pad/pelmorra.xml HTTP/1.1\r\n"
                                        "Host: www.ferrowind.com\r\n"
                                        "Accept: text/html, */*\r\n"
                                        "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                        "\r\n");
}

// The environment's proxy settings must not reroute the check.
TEST(CurlUpdateClient, IgnoresProxyEnvironment)
{
    // A proxy at a port where nothing listens: a client that followed either variable would throw
    // instead of returning "direct". Both spellings are set because the lower- and upper-case
    // names are each in use.
    const std::string unusable = "http://" + test::refusingAddress();
    test::setEnvironment("http_proxy", unusable.c_str());
    test::setEnvironment("HTTP_PROXY", unusable.c_str());
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ndirect");
    const std::string body = fetchFrom(server);
    test::unsetEnvironment("http_proxy");
    test::unsetEnvironment("HTTP_PROXY");
    EXPECT_EQ(body, "direct");
}

struct BodyCase {
    const char* what;
    std::string reply;
    std::string body;
};

class SuccessfulReplies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(SuccessfulReplies, GiveTheBodyUnchanged)
{
    LoopbackHttpServer server(GetParam().reply);
    EXPECT_EQ(fetchFrom(server), GetParam().body);
}

// The explicit length of 10 keeps the NUL byte and the "end" after it, which a plain literal would
// cut off. Together with a byte above 0x7F and a CRLF, this shows the body passes through with no
// text handling.
const std::string kBinaryBody("caf\xE9\r\n\0end", 10);

// "chunked" joins 4 + 0x10 = 16 bytes into 20 without the chunk lines; "until_close" has no length
// and ends when the server closes; the 100 reply is skipped; a gzip-labelled body comes back as
// sent, not unpacked.
INSTANTIATE_TEST_SUITE_P(
    Framings, SuccessfulReplies,
    ::testing::Values(
        BodyCase{"length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + kBinaryBody, kBinaryBody},
        BodyCase{"chunked",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "4\r\n<Pro\r\n10\r\ngram_Version>1.2\r\n0\r\n\r\n",
                 "<Program_Version>1.2"},
        BodyCase{"until_close", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\nno length, ends by closing",
                 "no length, ends by closing"},
        BodyCase{"other_2xx", "HTTP/1.1 203 Non-Authoritative Information\r\nContent-Length: 3\r\n\r\nabc", "abc"},
        BodyCase{"after_interim_reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc",
                 "abc"},
        BodyCase{"encoded_body_kept", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nABCD",
                 "ABCD"}),
    [](const auto& info) { return std::string(info.param.what); });

struct RefusalCase {
    const char* what;
    std::string reply;
    std::string message;
};

class RefusedReplies : public ::testing::TestWithParam<RefusalCase> {};

// The message is the status code and the reason phrase exactly as sent, including the double space
// in "Try  Later".
TEST_P(RefusedReplies, FailWithCodeAndReasonAsSent)
{
    LoopbackHttpServer server(GetParam().reply);
    EXPECT_EQ(errorOf(server), GetParam().message);
}

// Besides non-2xx statuses, a 200 carrying a lower-case location header is refused. A 500 that
// declares 999999 bytes but sends 7 before closing still reports its status.
INSTANTIATE_TEST_SUITE_P(
    Statuses, RefusedReplies,
    ::testing::Values(
        RefusalCase{"not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", "404 Not Found"},
        RefusalCase{"redirect", "HTTP/1.1 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n",
                    "302 Found"},
        RefusalCase{"success_with_location", "HTTP/1.1 200 OK\r\nlocation: /pad/new.xml\r\nContent-Length: 2\r\n\r\nok",
                    "200 OK"},
        RefusalCase{"not_modified", "HTTP/1.1 304 Not Modified\r\n\r\n", "304 Not Modified"},
        RefusalCase{"reason_as_sent", "HTTP/1.1 503 Try  Later, please\r\nContent-Length: 0\r\n\r\n",
                    "503 Try  Later, please"},
        RefusalCase{"error_body_never_ends",
                    "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 999999\r\n\r\npartial",
                    "500 Internal Server Error"}),
    [](const auto& info) { return std::string(info.param.what); });

// The silent server reads the request and then waits for the client to close. With a 1000 ms limit
// the client must give up first and say "timed out".
TEST(CurlUpdateClient, ServerThatNeverAnswersEndsAtTheTimeLimit)
{
    LoopbackHttpServer server("", LoopbackHttpServer::Behaviour::Silent);
    const std::string message = errorOf(server, HttpLimits{std::chrono::milliseconds(1000)});
    EXPECT_NE(message, "(no error)");
    EXPECT_NE(message.find("timed out"), std::string::npos) << message;
}

// The search for "onnect" matches the message whether it writes "Connect" or "connect".
TEST(CurlUpdateClient, RefusedConnectionFails)
{
    CurlUpdateClient client(std::string(kMakerHost), std::string(kUpdateFilePath), test::refusingAddress());
    try {
        client.fetch();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("onnect"), std::string::npos) << error.what();
    }
}

// With no Content-Length the body ends at close. With a bound of 1000, a 5000-byte body fails with
// the exact message, while exactly 1000 bytes is accepted, so the bound includes its own value.
TEST(CurlUpdateClient, BodyBeyondTheBoundIsRefused)
{
    const std::string big(5000, 'x');
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\n\r\n" + big);
    EXPECT_EQ(errorOf(server, HttpLimits{std::chrono::seconds(30), 1000}), "The reply is larger than 1000 bytes");

    LoopbackHttpServer exact("HTTP/1.1 200 OK\r\n\r\n" + big.substr(0, 1000));
    EXPECT_EQ(fetchFrom(exact, HttpLimits{std::chrono::seconds(30), 1000}).size(), 1000u);
}

// The reply declares 100 bytes but delivers 5 before the server closes, so fetch must throw rather
// than return "short".
TEST(CurlUpdateClient, ReplyCutShortIsAnError)
{
    LoopbackHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    EXPECT_NE(errorOf(server), "(no error)");
}

} // namespace
} // namespace pelmorra
