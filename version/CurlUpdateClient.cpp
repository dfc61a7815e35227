#include "version/CurlUpdateClient.h"

#include "platform/Error.h"
#include "platform/Text.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace pelmorra {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw Error(curl_easy_strerror(result));
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// What the callbacks learn about the reply while libcurl receives it.
struct Reply {
    std::size_t maxBodyBytes = 0;
    std::string body;
    bool bodyTooLarge = false;
    std::string statusLine; // without its line end
    int status = 0;
    bool hasLocation = false;
    bool headersDone = false;
    bool refused = false; // no success: the transfer was stopped after the headers
};

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& reply = *static_cast<Reply*>(context);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (reply.headersDone)
        return bytes; // trailers of a chunked body
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);

    if (text::startsWithIgnoringCase(line, "HTTP/")) {
        // A new response (after an interim 1xx one, the final one): start over.
        reply.statusLine = std::string(line);
        reply.hasLocation = false;
        reply.status = 0;
        std::size_t at = line.find(' ');
        if (at != std::string_view::npos)
            reply.status = text::leadingNumber(line, ++at);
        return bytes;
    }
    if (text::startsWithIgnoringCase(line, "Location:")) {
        reply.hasLocation = true;
        return bytes;
    }
    if (line.empty()) {
        if (reply.status >= 100 && reply.status < 200)
            return bytes; // interim response; the final one follows
        reply.headersDone = true;
        if (reply.status < 200 || reply.status >= 300 || reply.hasLocation) {
            // No success and no redirection followed: the body is of no use, stop here.
            reply.refused = true;
            return 0;
        }
    }
    return bytes;
}

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& reply = *static_cast<Reply*>(context);
    const std::size_t bytes = size * count;
    if (bytes > reply.maxBodyBytes - reply.body.size()) {
        reply.bodyTooLarge = true;
        return 0; // stops the transfer
    }
    reply.body.append(data, bytes);
    return bytes;
}

// "HTTP/1.1 404 Not Found" gives "404 Not Found".
std::string afterFirstBlank(const std::string& statusLine)
{
    const std::size_t blank = statusLine.find(' ');
    return blank == std::string::npos ? std::string() : statusLine.substr(blank + 1);
}

template <class Value>
void set(CURL* easy, CURLoption option, Value value)
{
    const CURLcode result = curl_easy_setopt(easy, option, value);
    if (result != CURLE_OK)
        throw Error(curl_easy_strerror(result));
}

} // namespace

CurlUpdateClient::CurlUpdateClient(std::string host, std::string path, std::string connectTo, HttpLimits limits)
    : host_(std::move(host)), path_(std::move(path)), connectTo_(std::move(connectTo)), limits_(limits)
{}

std::string CurlUpdateClient::fetch()
{
    initialiseCurlOnce();
    EasyHandle easy(curl_easy_init());
    if (!easy)
        throw Error("Cannot start the HTTP client");

    const std::string url = "http://" + host_ + path_;
    char errorText[CURL_ERROR_SIZE] = {};
    Reply reply;
    reply.maxBodyBytes = limits_.maxBodyBytes;

    // The request carries exactly these headers after Host: the list replaces curl's own Accept,
    // and without CURLOPT_USERAGENT / CURLOPT_ACCEPT_ENCODING curl adds nothing else.
    HeaderList headers;
    for (const char* line : {"Accept: text/html, */*", "User-Agent: Mozilla/3.0 (compatible; Indy Library)"}) {
        curl_slist* longer = curl_slist_append(headers.get(), line); // the same head once there is one
        if (!longer)
            throw Error("Cannot start the HTTP client");
        (void)headers.release();
        headers.reset(longer);
    }
    HeaderList connectTo;
    if (!connectTo_.empty()) {
        const std::string entry = "::" + connectTo_; // any host and port go there
        connectTo.reset(curl_slist_append(nullptr, entry.c_str()));
        if (!connectTo)
            throw Error("Cannot start the HTTP client");
    }

    CURL* e = easy.get();
    set(e, CURLOPT_ERRORBUFFER, errorText);
    set(e, CURLOPT_URL, url.c_str());
    set(e, CURLOPT_PROTOCOLS_STR, "http");
    set(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(e, CURLOPT_HTTPGET, 1L);
    set(e, CURLOPT_PROXY, ""); // no proxy, whatever the environment says
    set(e, CURLOPT_FOLLOWLOCATION, 0L);
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
    set(e, CURLOPT_HTTPHEADER, headers.get());
    if (connectTo)
        set(e, CURLOPT_CONNECT_TO, connectTo.get());
    set(e, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    set(e, CURLOPT_HEADERDATA, &reply);
    set(e, CURLOPT_WRITEFUNCTION, &onBodyBytes);
    set(e, CURLOPT_WRITEDATA, &reply);

    const CURLcode result = curl_easy_perform(e);
    if (reply.refused)
        throw Error(afterFirstBlank(reply.statusLine));
    if (reply.bodyTooLarge)
        throw Error("The reply is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
    if (result != CURLE_OK)
        throw Error(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    return std::move(reply.body);
}

} // namespace pelmorra
