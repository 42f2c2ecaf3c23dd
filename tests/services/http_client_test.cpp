// The HTTP client against a Python HTTP and HTTPS stand-in on 127.0.0.1
// with a test authority made for the run: results by status, bodies of
// every size read whole, form fields escaped, redirects followed to the
// host they name within their limits, certificates checked, slow answers
// ended by the time-out, and a proxy's 407 asked about and sent again.
#include "services/http_client.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "scoped_env.h"
#include "services/registry_values.h"
#include "stand_in.h"
#include "temp_folder.h"

namespace {

struct ClientDeleter {
  void operator()(HttpClient* client) const { HttpClient_Destroy(client); }
};
using Client = std::unique_ptr<HttpClient, ClientDeleter>;

std::string StubBytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
  return bytes;
}

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stubFolder_ = new TempFolder();
    stub_ = new StandIn("http_stub.py", {stubFolder_->Path()});
    // The words are the HTTP port, the HTTPS port and the CA file, in that order.
    const std::vector<std::string> words = stub_->Words();
    ASSERT_EQ(words.size(), 3u) << "the stand-in did not start";
    plain_ = "127.0.0.1:" + words[0];
    secure_ = "127.0.0.1:" + words[1];
    // The HTTPS server under a second host name, so that a redirect between the two names is
    // visible as a change of host.
    secureByName_ = "localhost:" + words[1];
    caFile_ = words[2];
  }
  static void TearDownTestSuite() {
    // The server goes before the folder it logs into.
    delete stub_;
    delete stubFolder_;
  }

  void SetUp() override {
    // The registry folder is new for each test, so the key has to be created before a value is
    // written under it.
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", &key), 0);
    sys::RegCloseKey(key);
    SetCaFile(caFile_);
    SetHttpProxyPrompt(nullptr);
  }
  // The prompt is set for the whole process, so one left behind would answer in a later test.
  void TearDown() override { SetHttpProxyPrompt(nullptr); }

  static void SetCaFile(const std::string& path) {
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", "CA File", sys::REG_SZ,
                                   path.c_str(), static_cast<sys::DWORD>(path.size())));
  }

  static Client Make(bool secure, const std::string& server, const char* path) {
    Client client(HttpClient_Create());
    HttpClient_SetSecure(client.get(), secure);
    HttpClient_SetServer(client.get(), server.c_str());
    HttpClient_SetObjectPath(client.get(), path);
    HttpClient_SetAgent(client.get(), "test agent");
    HttpClient_SetTimeout(client.get(), 30000);
    return client;
  }

  // The log belongs to the suite's one server, so it can also hold requests from earlier tests.
  static std::string Requests() {
    std::ifstream in(stubFolder_->Native("requests.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempFolder settings_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", settings_.Path().c_str()};
  ScopedEnv proxies_[5] = {{"http_proxy", nullptr}, {"https_proxy", nullptr}, {"HTTPS_PROXY", nullptr},
                           {"all_proxy", nullptr}, {"ALL_PROXY", nullptr}};

  static TempFolder* stubFolder_;
  static StandIn* stub_;
  static std::string plain_, secure_, secureByName_, caFile_;
};

TempFolder* HttpClientTest::stubFolder_ = nullptr;
StandIn* HttpClientTest::stub_ = nullptr;
std::string HttpClientTest::plain_, HttpClientTest::secure_, HttpClientTest::secureByName_, HttpClientTest::caFile_;

TEST_F(HttpClientTest, ResultsAndBodiesByStatusAndSize) {
  // A 201 is a success in HTTP but counts as failed here, and a 500 has a result of its own. Sizes
  // 4095 and 4096 lie on both sides of a 4 KB boundary, where a block-wise reader is most likely
  // to lose or add a byte.
  struct Case {
    bool secure;
    const char* path;
    std::int32_t result;
    std::string body;
  } cases[] = {
      {false, "/status/500", kHttpServerError, "status 500"},
      {false, "/status/404", kHttpFailed, "status 404"},
      {false, "/status/201", kHttpFailed, "status 201"},
      {false, "/size/0", kHttpOk, ""},
      {true, "/size/4096", kHttpOk, StubBytes(4096)},
      {false, "/size/4095", kHttpOk, StubBytes(4095)},
      {true, "/size/1000000", kHttpOk, StubBytes(1000000)},
      {false, "/chain/5", kHttpOk, "end of chain"},   // five hops are followed
      {false, "/chain/6", kHttpFailed, ""},           // the sixth is not
  };
  for (const Case& c : cases) {
    Client client = Make(c.secure, c.secure ? secure_ : plain_, c.path);
    EXPECT_EQ(HttpClient_SendRequest(client.get()), c.result) << c.path;
    const char* response = HttpClient_GetResponse(client.get());
    ASSERT_NE(response, nullptr) << c.path;
    // Skips the body check just for a failed result with no body given, as for /chain/6. /size/0
    // is still checked, because its result is kHttpOk.
    if (c.result != kHttpFailed || !c.body.empty()) {
      EXPECT_EQ(client->response.size(), c.body.size()) << c.path;
      // Compares the stored string rather than the returned pointer, since the bodies contain zero
      // bytes.
      EXPECT_TRUE(client->response == c.body) << c.path;
    }
  }
}

TEST_F(HttpClientTest, FormFieldsAreEscapedAndBodiesChosenByMethod) {
  Client post = Make(false, plain_, "/echo");
  HttpClient_AddFormField(post.get(), "name", "Smith & Sons=1");
  HttpClient_AddFormField(post.get(), "memo", "a b/c?\xE9");
  HttpClient_SetPostData(post.get(), "raw body");
  ASSERT_EQ(HttpClient_SendRequest(post.get()), kHttpOk);
  // A space becomes %20, not a plus sign, and byte E9 is escaped as it stands rather than turned
  // into UTF-8 first. In the POST this form is the body and the raw data is dropped; in the GET it
  // is the query and the raw data goes as the body.
  const std::string form = "name=Smith%20%26%20Sons%3D1&memo=a%20b%2Fc%3F%E9";
  EXPECT_EQ(std::string(HttpClient_GetResponse(post.get())), "POST /echo " + plain_ + "\n" + form);

  Client get = Make(false, plain_, "/echo");
  HttpClient_AddFormField(get.get(), "name", "Smith & Sons=1");
  HttpClient_AddFormField(get.get(), "memo", "a b/c?\xE9");
  HttpClient_SetPostData(get.get(), "raw body");
  ASSERT_EQ(HttpClient_SendGetRequest(get.get()), kHttpOk);
  EXPECT_EQ(std::string(HttpClient_GetResponse(get.get())), "GET /echo?" + form + " " + plain_ + "\nraw body");

  Client bare = Make(false, plain_, "/echo");
  EXPECT_EQ(HttpClient_SendGetRequest(bare.get()), kHttpFailed);  // a GET needs form fields
}

// A 302 goes to the host its Location names (not the old connection, not
// the body's link); https never drops to http.
TEST_F(HttpClientTest, RedirectsGoToTheHostTheyName) {
  struct Case {
    bool secure;
    std::string server;
    std::string target;
    std::int32_t result;
    // client->server after the request: the new host once a redirect was followed, the original
    // one when it was refused.
    std::string endServer;
  } cases[] = {
      {false, plain_, "https://" + secureByName_ + "/echo", kHttpOk, secureByName_},
      {true, secure_, "https://" + secureByName_ + "/echo", kHttpOk, secureByName_},
      {true, secure_, "http://" + plain_ + "/echo", kHttpFailed, secure_},
      {false, plain_, "ftp://" + plain_ + "/echo", kHttpFailed, plain_},
  };
  for (const Case& c : cases) {
    // Escaped so that the target's own colon and slashes travel as one query value. Length 0 makes
    // libcurl measure the string, and the result must be released with curl_free.
    char* escaped = curl_easy_escape(nullptr, c.target.c_str(), 0);
    const std::string path = std::string("/to?") + escaped;
    curl_free(escaped);
    Client client = Make(c.secure, c.server, path.c_str());
    EXPECT_EQ(HttpClient_SendRequest(client.get()), c.result) << c.target;
    EXPECT_EQ(client->server, c.endServer) << c.target;
    if (c.result == kHttpOk) {
      // The method stays POST across the 302; libcurl left to itself would switch to GET.
      EXPECT_EQ(std::string(HttpClient_GetResponse(client.get())), "POST /echo " + c.endServer + "\n");
      EXPECT_NE(Requests().find("POST " + c.endServer + " /echo"), std::string::npos);
    }
  }
  EXPECT_EQ(Requests().find("decoy"), std::string::npos);
}

TEST_F(HttpClientTest, UntrustedCertificatesAndSlowAnswersFail) {
  SetCaFile(settings_.Native("no-such-authorities.pem"));
  Client untrusted = Make(true, secure_, "/echo");
  EXPECT_EQ(HttpClient_SendRequest(untrusted.get()), kHttpFailed);
  EXPECT_NE(HttpClient_GetLastErrorCode(untrusted.get()), 0);
  // Null means no answer arrived, unlike a 404 or an empty body, which give a non-null response.
  EXPECT_EQ(HttpClient_GetResponse(untrusted.get()), nullptr);

  SetCaFile(caFile_);
  Client slow = Make(false, plain_, "/slow");
  HttpClient_SetTimeout(slow.get(), 1000);
  EXPECT_EQ(HttpClient_SendRequest(slow.get()), kHttpFailed);
  EXPECT_EQ(HttpClient_GetLastErrorCode(slow.get()), CURLE_OPERATION_TIMEDOUT);

  // Repeats the first request with the right CA file, which shows that the authority was what made
  // it fail.
  Client secure = Make(true, secure_, "/echo");
  EXPECT_EQ(HttpClient_SendRequest(secure.get()), kHttpOk);
  EXPECT_EQ(HttpClient_GetLastErrorCode(secure.get()), 0);
}

int gPromptsAsked = 0;
int gPromptsAgreed = 0;
// Agrees to the first gPromptsAgreed calls: with 1, call one gives 1 <= 1 and call two 2 <= 1. The
// credentials are filled in even on refusal, so a client that ignored the return value would log
// on and fail the second case.
bool CountingPrompt(std::string* user, std::string* password) {
  ++gPromptsAsked;
  *user = "clerk";
  *password = "proxy secret";
  return gPromptsAsked <= gPromptsAgreed;
}

TEST_F(HttpClientTest, ProxyAuthenticationIsAskedAndSentAgain) {
  ScopedEnv proxy("http_proxy", ("http://" + plain_).c_str());
  ScopedEnv direct("no_proxy", "");
  struct Case {
    HttpProxyPrompt prompt;
    int agreed;
    std::int32_t result;
    int asked;
  } cases[] = {
      {nullptr, 0, kHttpFailed, 0},
      {CountingPrompt, 0, kHttpFailed, 1},
      {CountingPrompt, 1, kHttpOk, 1},
  };
  for (const Case& c : cases) {
    gPromptsAsked = 0;
    gPromptsAgreed = c.agreed;
    SetHttpProxyPrompt(c.prompt);
    // Names under .invalid are reserved and do not resolve, so a success has to have come through
    // the proxy.
    Client client = Make(false, "service.invalid", "/echo");
    EXPECT_EQ(HttpClient_SendRequest(client.get()), c.result) << c.agreed;
    EXPECT_EQ(gPromptsAsked, c.asked);
  }
}

}  // namespace
