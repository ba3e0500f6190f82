/*
 * Runs the HTTP client against local servers and checks how each way a transfer can end is
 * reported. A request is started by get, post or download, stays in progress until poll() moves it
 * on, and then holds a result, a status code, an error text and a body. Success means a status
 * below 400, ProtocolError an answer that isn't accepted, ConnectionError no usable answer, and
 * DataProcessingError a body over the limit. The later tests cover TLS and the rules for
 * redirects, with request counts on the servers proving what was or wasn't sent.
 */
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/net/http_rules.h"
#include "support/http_test_server.h"

namespace {

using platform::HttpClient;
using platform::HttpRedirects;
using platform::HttpRequest;
using platform::HttpRequestOptions;
using platform::HttpRequestPtr;
using platform::HttpResult;
using platform::HttpSettings;
using testing::HasSubstr;
using testsupport::pollUntilDone;
using testsupport::TestHttpServer;

// A port on 127.0.0.1 that is bound but not listening: connecting to it is refused.
class RefusingPort {
public:
    // The address is zeroed, so port 0 is asked for and the kernel picks a free one; getsockname
    // then tells which. If any step fails, port_ stays 0, and the test checks for that before it
    // builds a URL.
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() {
        // Closing the socket gives the port back, and another program could then listen on it. The
        // object therefore has to live as long as its port is being used.
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class HttpClientTest : public testing::Test {
protected:
    // Runs the request to completion through the client's poll loop->
    HttpRequestPtr finish(HttpRequestPtr request) { return finishAll({request}).front(); }
    // Takes the handles by value, which keeps the requests alive while they are polled, since
    // dropping the last handle cancels a transfer. Returns the same handles, now done.
    std::vector<HttpRequestPtr> finishAll(std::vector<HttpRequestPtr> requests) {
        // Even a request that is bound to fail must not finish inside the call that starts it, so
        // callers meet results in one place, after a poll.
        for (const HttpRequestPtr& request : requests) EXPECT_FALSE(request->isDone()) << "completed outside poll()";
        EXPECT_TRUE(testsupport::pollUntil(client, [&] {
            return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); });
        }));
        return requests;
    }

    // Members are destroyed in reverse order, so the client goes first and its open transfers end
    // before the server does.
    TestHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversTextBody) {
    server.serve("/hello", 200, "hello, wobble", "text/plain");
    HttpRequestPtr request = client.get(server.url("/hello?x=1"));
    // A request counts as active from the moment it is started, before the first poll.
    EXPECT_EQ(client.activeCount(), 1u);
    EXPECT_EQ(request->result(), HttpResult::InProgress);

    HttpRequestPtr done = finish(request);
    EXPECT_EQ(done->result(), HttpResult::Success);
    EXPECT_EQ(done->responseCode(), 200);
    EXPECT_EQ(done->error(), "");
    EXPECT_EQ(done->text(), "hello, wobble");
    EXPECT_EQ(done->url(), server.url("/hello?x=1"));
    EXPECT_EQ(client.activeCount(), 0u);
    // The server records requests by path without the query; the query is kept in target.
    ASSERT_TRUE(server.lastRequest("/hello"));
    EXPECT_EQ(server.lastRequest("/hello")->method, "GET");
    EXPECT_EQ(server.lastRequest("/hello")->target, "/hello?x=1");
}

TEST_F(HttpClientTest, PostSendsBodyAndContentType) {
    // Answers with the size of the body it received, so the reply itself shows whether the whole
    // body arrived: 5017 bytes here, 5000 letters plus 17 characters of JSON around them.
    server.route("POST", "/game/api.php", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("got " + std::to_string(request.body.size()), "text/plain");
    });
    // Large enough that libcurl would otherwise hold it back for "100 Continue".
    const std::string body = "{\"app_secret\":\"" + std::string(5000, 'k') + "\"}";
    HttpRequestPtr done = finish(client.post(server.url("/game/api.php?p=kavroWobble"), body, "application/json"));

    EXPECT_EQ(done->result(), HttpResult::Success);
    EXPECT_EQ(done->text(), "got " + std::to_string(body.size()));
    auto received = server.lastRequest("/game/api.php");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->method, "POST");
    EXPECT_EQ(received->body, body);
    EXPECT_EQ(received->contentType, "application/json");
    EXPECT_EQ(received->target, "/game/api.php?p=kavroWobble");
}

TEST_F(HttpClientTest, DownloadDeliversExactBytes) {
    std::string payload;
    // Since 7 and 256 share no factor, the product runs through all 256 byte values, NUL and those
    // above 127 included. Any treatment of the body as text would change or cut it.
    for (int i = 0; i < 70000; ++i) payload.push_back(static_cast<char>((i * 7) & 0xFF));
    payload[10] = '\0';
    server.serve("/pack/Wobble1.unity3d", 200, payload, "application/octet-stream");

    HttpRequestPtr done = finish(client.download(server.url("/pack/Wobble1.unity3d")));
    ASSERT_EQ(done->result(), HttpResult::Success);
    EXPECT_EQ(done->error(), "");
    const std::vector<uint8_t> expected(payload.begin(), payload.end());
    EXPECT_EQ(done->bytes(), expected);
    // text() gives the same bytes as bytes(), without stopping at a NUL.
    EXPECT_EQ(done->text(), payload);
}

TEST_F(HttpClientTest, ErrorStatusIsProtocolErrorWithStatusLineAndBody) {
    struct Case {
        int status;
        const char* errorText;
    };
    const Case cases[] = {
        {500, "HTTP/1.1 500 Internal Server Error"},
        {404, "HTTP/1.1 404 Not Found"},
        {403, "HTTP/1.1 403 Forbidden"},
        {400, "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status/" + std::to_string(c.status);
        server.serve(path, c.status, "server says no", "text/plain");
        // The body of an error answer is kept for both kinds of request, so a caller can still
        // read what the server had to say.
        for (const HttpRequestPtr& done : finishAll({client.get(server.url(path)), client.download(server.url(path))})) {
            EXPECT_EQ(done->result(), HttpResult::ProtocolError);
            EXPECT_EQ(done->responseCode(), c.status);
            // The error text is the status line as the server sent it.
            EXPECT_EQ(done->error(), c.errorText);
            EXPECT_EQ(done->text(), "server says no");
        }
    }
}

TEST_F(HttpClientTest, StatusBelow400IsSuccess) {
    // A 304 has no body and isn't in the 200 range, yet it counts as a success: the line is drawn
    // at 400.
    server.serve("/not-modified", 304, "", "text/plain");
    HttpRequestPtr done = finish(client.get(server.url("/not-modified")));
    EXPECT_EQ(done->result(), HttpResult::Success);
    EXPECT_EQ(done->responseCode(), 304);
}

TEST_F(HttpClientTest, RefusedConnectionIsConnectionError) {
    RefusingPort nobody;
    ASSERT_GT(nobody.port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(nobody.port()) + "/levels.json";
    for (const HttpRequestPtr& done :
         finishAll({client.get(url), client.download(url), client.post(url, "{}", "application/json")})) {
        EXPECT_EQ(done->result(), HttpResult::ConnectionError);
        // Code 0 stands for "no answer came", which tells this failure from an error status sent
        // by a server.
        EXPECT_EQ(done->responseCode(), 0);
        EXPECT_FALSE(done->error().empty());
        EXPECT_TRUE(done->text().empty());
    }
}

TEST_F(HttpClientTest, SlowServerHitsTotalTimeout) {
    server.serveDelayed("/slow", 10000, 200, "too late");
    // The server would wait 10 seconds, so the limit of 200 ms has to end the request. Settings
    // are changed on a live client and apply to the request started after it.
    client.settings().totalTimeoutMs = 200;
    HttpRequestPtr done = finish(client.get(server.url("/slow")));
    EXPECT_EQ(done->result(), HttpResult::ConnectionError);
    EXPECT_THAT(done->error(), HasSubstr("timed out"));
    EXPECT_TRUE(done->text().empty());
}

TEST_F(HttpClientTest, BodyOverTheCapIsDataProcessingError) {
    // With a Content-Length libcurl can refuse up front; a chunked body is cut while it arrives.
    const size_t cap = 4096;
    server.route("GET", "/chunked", [](const httplib::Request& request, httplib::Response& response) {
        const size_t size = std::stoul(request.get_param_value("size"));
        // Sends pieces of 1000 bytes and shortens the last one: 4097 bytes go out as four full
        // pieces and one of 97.
        response.set_chunked_content_provider("application/octet-stream", [size](size_t, httplib::DataSink& sink) {
            const std::string piece(1000, 'c');
            for (size_t sent = 0; sent < size; sent += piece.size()) {
                // The write fails once the client has cut the connection; returning false ends the
                // provider instead of sending the rest to nobody.
                if (!sink.write(piece.data(), std::min(piece.size(), size - sent))) return false;
            }
            sink.done();
            return true;
        });
    });
    server.serve("/sized/exact", 200, std::string(cap, 's'), "application/octet-stream");
    server.serve("/sized/over", 200, std::string(cap + 1, 's'), "application/octet-stream");
    server.serve("/sized/huge", 200, std::string(cap * 50, 's'), "application/octet-stream");
    struct Case {
        std::string path;
        bool fits;
    };
    const Case cases[] = {
        {"/sized/exact", true},
        {"/sized/over", false},
        {"/sized/huge", false},
        {"/chunked?size=" + std::to_string(cap), true},
        {"/chunked?size=" + std::to_string(cap + 1), false},
        {"/chunked?size=" + std::to_string(cap * 50), false},
    };
    // Set before the requests are started, and the same for get and download.
    client.settings().maxBodyBytes = cap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (const HttpRequestPtr& done :
             finishAll({client.get(server.url(c.path)), client.download(server.url(c.path))})) {
            if (c.fits) {
                EXPECT_EQ(done->result(), HttpResult::Success);
                EXPECT_EQ(done->bytes().size(), cap);
            } else {
                EXPECT_EQ(done->result(), HttpResult::DataProcessingError);
                EXPECT_THAT(done->error(), HasSubstr("too large"));
                // The bytes that came in before the cut are not handed out, so a caller can't
                // mistake a part for the whole.
                EXPECT_TRUE(done->bytes().empty());
            }
        }
    }
}

TEST_F(HttpClientTest, OnlyWebSchemesAreFetched) {
    // Points at the running test server, so there is something to connect to if the scheme were
    // let through.
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x";
    // The last two have no scheme at all; they are refused too, not completed with a guessed one.
    for (const std::string& url : {std::string("file:///etc/hostname"), ftp, std::string("gopher://127.0.0.1/"),
                                   std::string("127.0.0.1/x"), std::string("")}) {
        SCOPED_TRACE(url);
        HttpRequestPtr request = client.get(url);
        // The refusal is decided by the URL alone but still waits for the next poll, like any
        // other outcome.
        EXPECT_FALSE(request->isDone());
        client.poll();
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->result(), HttpResult::ConnectionError);
        EXPECT_THAT(request->error(), HasSubstr("scheme"));
        EXPECT_TRUE(request->text().empty());
    }
    // Together with the results above, this shows the refusal came before any request reached the
    // server.
    EXPECT_EQ(server.totalRequests(), 0);
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, RedirectsStayOnWebSchemesAndAreBounded) {
    server.serve("/final", 200, "arrived");
    // The first hop gives a bare path and the second a full URL, so both forms of Location are
    // followed.
    server.redirect("/hop1", "/hop2");
    server.redirect("/hop2", server.url("/final"), 301);
    server.redirect("/to-file", "file:///etc/passwd");
    server.redirect("/loop", "/loop");

    HttpRequestPtr followed = finish(client.get(server.url("/hop1")));
    EXPECT_EQ(followed->result(), HttpResult::Success);
    EXPECT_EQ(followed->text(), "arrived");

    HttpRequestPtr toFile = finish(client.get(server.url("/to-file")));
    EXPECT_EQ(toFile->result(), HttpResult::ConnectionError);
    // Checks the content as well as the result: no line of the local file may have come back as a
    // body.
    EXPECT_THAT(toFile->text(), testing::Not(HasSubstr("root:")));

    HttpRequestPtr loop = finish(client.get(server.url("/loop")));
    EXPECT_EQ(loop->result(), HttpResult::ConnectionError);
    // Six requests are the first one and five followed redirects; without a bound the loop would
    // run until the time limit.
    EXPECT_LE(server.requestCount("/loop"), 6);
}

TEST_F(HttpClientTest, OfflineRequestsFailOnNextPollWithoutLeaving) {
    server.serve("/json/", 200, "{}", "application/json");
    client.settings().offline = true;
    // Follows from the setting alone; no request is made to find out.
    EXPECT_FALSE(client.isReachable());
    std::vector<HttpRequestPtr> requests = {client.get(server.url("/json/")), client.download(server.url("/json/")),
                                            client.post(server.url("/json/"), "{}", "application/json")};
    for (const HttpRequestPtr& request : requests) EXPECT_FALSE(request->isDone());
    // One poll ends all three, as there is nothing to wait for.
    client.poll();
    for (const HttpRequestPtr& request : requests) {
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->result(), HttpResult::ConnectionError);
        EXPECT_THAT(request->error(), HasSubstr("network unreachable"));
    }
    EXPECT_EQ(server.totalRequests(), 0);

    // Nothing is left over from the offline time: the same client works again at once.
    client.settings().offline = false;
    EXPECT_TRUE(client.isReachable());
    EXPECT_EQ(finish(client.get(server.url("/json/")))->result(), HttpResult::Success);
}

TEST_F(HttpClientTest, GoingOfflineEndsTransfersInFlight) {
    server.serveDelayed("/slow", 10000, 200, "late");
    HttpRequestPtr request = client.get(server.url("/slow"));
    // Waits until the server has seen the request, so the transfer is really under way when the
    // switch is thrown and isn't caught by the check for new requests.
    ASSERT_TRUE(testsupport::pollUntil(client, [&] { return server.requestCount("/slow") == 1; }));
    client.settings().offline = true;
    // A single poll has to end the transfer, although the server's answer is still about ten
    // seconds away.
    client.poll();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), HttpResult::ConnectionError);
    EXPECT_THAT(request->error(), HasSubstr("network unreachable"));
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, ManyTransfersRunSideBySide) {
    std::vector<HttpRequestPtr> requests;
    for (int i = 0; i < 24; ++i) {
        const std::string path = "/pack/" + std::to_string(i);
        server.serveDelayed(path, 20, 200, "pack " + std::to_string(i));
        // Odd numbers are downloads and even ones gets, so both kinds share the client at the same
        // time.
        requests.push_back(i % 2 ? client.download(server.url(path)) : client.get(server.url(path)));
    }
    EXPECT_EQ(client.activeCount(), requests.size());
    ASSERT_TRUE(testsupport::pollUntil(client, [&] { return client.activeCount() == 0; }));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->result(), HttpResult::Success);
        // Each path has its own body, so this would fail if answers were handed to the wrong
        // request.
        EXPECT_EQ(requests[i]->text(), "pack " + std::to_string(i));
    }
}

TEST_F(HttpClientTest, DroppedOrDisposedRequestsAreCancelled) {
    server.serveDelayed("/slow", 10000, 200, "late");
    server.serve("/quick", 200, "quick");

    HttpRequestPtr dropped = client.get(server.url("/slow"));
    HttpRequestPtr disposed = client.get(server.url("/slow"));
    HttpRequestPtr kept = client.get(server.url("/quick"));
    client.poll();
    // This was the last handle to the request. Letting go of it cancels the transfer, and the
    // count drops from three to two without a poll.
    dropped.reset();
    EXPECT_EQ(client.activeCount(), 2u);

    disposed->dispose();
    // Unlike the other endings, a dispose takes effect at once, since the caller asked for it; the
    // next poll isn't needed.
    EXPECT_TRUE(disposed->isDone());
    EXPECT_EQ(disposed->result(), HttpResult::ConnectionError);
    EXPECT_EQ(disposed->error(), "request cancelled");
    EXPECT_EQ(client.activeCount(), 1u);

    finish(kept);
    EXPECT_EQ(kept->result(), HttpResult::Success);
    kept->dispose();  // after completion: the outcome stays, the body goes
    EXPECT_EQ(kept->result(), HttpResult::Success);
    EXPECT_EQ(kept->error(), "");
    EXPECT_TRUE(kept->text().empty());
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, RequestOutlivesItsClient) {
    server.serveDelayed("/slow", 10000, 200, "late");
    HttpRequestPtr request;
    {
        // Lives only in this block, so it is destroyed while its transfer is still waiting for the
        // slow server. The handle outside must then be done, or its owner would wait for good.
        HttpClient shortLived;
        request = shortLived.get(server.url("/slow"));
        shortLived.poll();
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), HttpResult::ConnectionError);
    // The client is gone by now, so dispose must not reach back to it.
    request->dispose();
}

class HttpsClientTest : public testing::Test {
protected:
    // The argument makes the server speak TLS. The fixture holds no client, because each test
    // needs its own certificate settings.
    TestHttpServer server{true};
};

TEST_F(HttpsClientTest, TrustedCertificateSucceedsOnBothHostNames) {
    server.serve("/game/api.php", 200, "{\"ok\":1}", "application/json");
    HttpSettings settings;
    // Adds the authority that signed the test server's certificate; without it the handshake
    // fails, as the next test shows.
    settings.caFile = server.caFile();
    HttpClient client(settings);
    // The certificate is checked against the host in the URL, so it has to cover this name as well
    // as the address that server.url() uses.
    const std::string localhost = "https://localhost:" + std::to_string(server.port()) + "/game/api.php";
    for (const std::string& url : {server.url("/game/api.php"), localhost}) {
        SCOPED_TRACE(url);
        HttpRequestPtr request = client.post(url, "{}", "application/json");
        ASSERT_TRUE(pollUntilDone(client, *request));
        EXPECT_EQ(request->result(), HttpResult::Success) << request->error();
        EXPECT_EQ(request->text(), "{\"ok\":1}");
    }
}

TEST_F(HttpsClientTest, UntrustedCertificateIsConnectionError) {
    server.serve("/game/api.php", 200, "{\"ok\":1}", "application/json");
    HttpClient client;  // system trust only
    HttpRequestPtr request = client.get(server.url("/game/api.php"));
    ASSERT_TRUE(pollUntilDone(client, *request));
    EXPECT_EQ(request->result(), HttpResult::ConnectionError);
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(request->text().empty());
    // The handshake comes before the request, so the server never got to see the path or anything
    // else of it.
    EXPECT_EQ(server.requestCount("/game/api.php"), 0);
}

}  // namespace

namespace {

// A request that carries a secret follows no redirect; what came over TLS never goes on
// in the clear, whatever the request.
TEST(HttpRedirectPolicy, NoneRefusesEveryRedirectAndHttpsNeverFallsToHttp) {
    TestHttpServer secure{true};
    TestHttpServer plain;
    // Takes any method, because a redirected POST may arrive as a POST or as a GET, and either one
    // must be counted.
    plain.route("*", "/game/api.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"from\":\"plain\"}", "application/json");
    });
    secure.serve("/record", 200, "{\"from\":\"secure\"}", "application/json");
    // A 307 or 308 makes a client repeat the method and body, so following it would send the
    // secret again. After a 302 a POST usually goes on as a GET without its body.
    secure.redirect("/to-plain-307", plain.url("/game/api.php"), 307);
    secure.redirect("/to-plain-302", plain.url("/game/api.php"), 302);
    secure.redirect("/same-host-308", "/record", 308);
    HttpSettings settings;
    settings.caFile = secure.caFile();
    HttpClient client(settings);
    HttpRequestOptions none;
    none.redirects = HttpRedirects::None;

    // With redirects set to None even the hop to the same host over TLS is refused; the rule
    // doesn't look at where the redirect leads.
    for (const char* path : {"/to-plain-307", "/to-plain-302", "/same-host-308"}) {
        SCOPED_TRACE(path);
        HttpRequestPtr post = client.post(secure.url(path), R"({"app_secret":"x"})", "application/json", none);
        ASSERT_TRUE(pollUntilDone(client, *post));
        // An answer did arrive, so this is a protocol error. A redirect that is dropped for
        // leaving https, further down, is a connection error instead.
        EXPECT_EQ(post->result(), HttpResult::ProtocolError);
        EXPECT_THAT(post->error(), testing::StartsWith("redirect refused: HTTP/1.1 30"));
        EXPECT_TRUE(post->text().empty()) << "the redirect's body is no answer";
    }
    EXPECT_EQ(plain.requestCount("/game/api.php"), 0) << "nothing reached the plain server";

    // Followed by default: within https, never down to http.
    HttpRequestPtr within = client.get(secure.url("/same-host-308"));
    ASSERT_TRUE(pollUntilDone(client, *within));
    EXPECT_EQ(within->result(), HttpResult::Success) << within->error();
    EXPECT_EQ(within->text(), "{\"from\":\"secure\"}");
    for (const char* path : {"/to-plain-307", "/to-plain-302"}) {
        HttpRequestPtr down = client.post(secure.url(path), "{}", "application/json");
        ASSERT_TRUE(pollUntilDone(client, *down));
        EXPECT_EQ(down->result(), HttpResult::ConnectionError) << path;
        EXPECT_EQ(down->error(), "redirect refused: from https to another protocol");
    }
    EXPECT_EQ(plain.requestCount("/game/api.php"), 0);

    // A plain request may still be redirected as before.
    plain.redirect("/hop", "/game/api.php", 302);
    HttpRequestPtr hop = client.get(plain.url("/hop"));
    ASSERT_TRUE(pollUntilDone(client, *hop));
    EXPECT_EQ(hop->result(), HttpResult::Success);
    // The one request that got through. It also proves that the route counts, so the zeros above
    // mean something.
    EXPECT_EQ(plain.requestCount("/game/api.php"), 1);
}

// Every hop of a chain is held to the rule, wherever the chain began: once an answer came
// over TLS, the next request never goes in the clear, and a chain that would go there ends
// without reaching the plain server.
TEST(HttpRedirectPolicy, NoHopOfAChainFallsFromHttpsToHttp) {
    TestHttpServer secure{true};
    TestHttpServer plain;
    plain.serve("/final", 200, "in the clear");
    // Starts the longest chain in the table: http to https at /hop, on to /hop2 within https, and
    // from there back to /final on the plain server, where it must stop.
    plain.redirect("/up", secure.url("/hop"), 302);
    secure.serve("/record", 200, "over tls");
    secure.redirect("/hop", "/hop2", 302);
    secure.redirect("/hop2", plain.url("/final"), 302);
    secure.redirect("/hop2-307", plain.url("/final"), 307);
    secure.redirect("/hop2-301", plain.url("/final"), 301);
    secure.redirect("/hop-307", "/hop2-307", 307);
    secure.redirect("/hop-301", "/hop2-301", 301);
    secure.redirect("/hop-upper", "/hop2-upper", 302);
    // A scheme is the same in any letter case, so capitals must not get a hop past the check.
    secure.redirect("/hop2-upper", "HTTP://127.0.0.1:" + std::to_string(plain.port()) + "/final", 302);
    secure.redirect("/stay", "/stay2", 302);
    // Starts with two slashes and so names a host but no scheme; the hop keeps the https of the
    // answer it came in.
    secure.redirect("/stay2", "//127.0.0.1:" + std::to_string(secure.port()) + "/record", 303);
    plain.redirect("/up-stay", secure.url("/stay"), 302);
    HttpSettings settings;
    settings.caFile = secure.caFile();
    HttpClient client(settings);

    struct Case {
        const char* name;
        std::string url;
        bool post;
    } down[] = {
        {"https, https, http", secure.url("/hop"), false},
        {"https, https, http by 307", secure.url("/hop-307"), true},
        {"https, https, http by 301", secure.url("/hop-301"), false},
        {"https, https, HTTP in capitals", secure.url("/hop-upper"), false},
        {"http, https, https, http", plain.url("/up"), false},
    };
    for (const Case& c : down) {
        SCOPED_TRACE(c.name);
        // The 307 row is a POST, because that status keeps the method and would carry the body
        // along to the plain server.
        HttpRequestPtr request = c.post ? client.post(c.url, "{}", "application/json") : client.download(c.url);
        ASSERT_TRUE(pollUntilDone(client, *request));
        EXPECT_EQ(request->result(), HttpResult::ConnectionError);
        EXPECT_EQ(request->error(), "redirect refused: from https to another protocol");
        // The redirect answers that did come in count for nothing; their bodies aren't offered as
        // a result.
        EXPECT_TRUE(request->bytes().empty());
    }
    EXPECT_EQ(plain.requestCount("/final"), 0) << "no hop reached the plain server";

    // Chains that stay on https once there still arrive, a scheme-relative hop too.
    for (const std::string& url : {secure.url("/stay"), plain.url("/up-stay")}) {
        SCOPED_TRACE(url);
        HttpRequestPtr request = client.get(url);
        ASSERT_TRUE(pollUntilDone(client, *request));
        EXPECT_EQ(request->result(), HttpResult::Success) << request->error();
        EXPECT_EQ(request->text(), "over tls");
    }
}

// Where a Location sends the next hop: a reference without a scheme stays on the answer's.
TEST(HttpRedirectPolicy, ALocationLeavesHttpsOnlyByNamingAnotherScheme) {
    struct Case {
        const char* from;
        const char* location;
        bool leaves;
    } cases[] = {
        {"https://a.example/x", "http://b.example/y", true},
        {"https://a.example/x", "  HTTP://b.example/y", true},
        {"HTTPS://a.example/x", "ftp://b.example/y", true},
        {"https://a.example/x", "http:/y", true},
        {"https://a.example/x", "https://b.example/y", false},
        {"https://a.example/x", "HTTPS://b.example/y", false},
        {"https://a.example/x", "//b.example/y", false},
        {"https://a.example/x", "/y:z", false},
        {"https://a.example/x", "y?next=http://b.example", false},
        {"https://a.example/x", "", false},
        {"http://a.example/x", "http://b.example/y", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::http_rules::leavesHttps(c.from, c.location), c.leaves) << c.from << " -> " << c.location;
    }
}

TEST(HttpRedirectPolicy, ARequestsOwnTimeLimitIsShorterOnly) {
    TestHttpServer server;
    server.serveDelayed("/slow", 10000, 200, "too late");
    HttpClient client;
    HttpRequestOptions quick;
    // Belongs to this one request and leaves the client's settings as they are.
    quick.totalTimeoutMs = 200;
    // The client's own limit (30 s) is past the poll's: only the request's ends it.
    HttpRequestPtr done = client.get(server.url("/slow"), quick);
    // The poll helper gives up by itself after a while, so this fails if the request's own limit
    // is ignored.
    ASSERT_TRUE(pollUntilDone(client, *done));
    EXPECT_EQ(done->result(), HttpResult::ConnectionError);
    EXPECT_THAT(done->error(), HasSubstr("timed out"));
}

}  // namespace
