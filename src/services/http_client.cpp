// The HTTP client over libcurl (see http_client.h). One send is a loop of
// requests, each on an easy handle of its own:
//   407 from a proxy  ask the proxy prompt; send again when it says so;
//   302               take the Location libcurl resolved, check it (scheme
//                     http or https, never from https to http, at most 5
//                     hops) and send to the host it names;
//   anything else     keep the body and end: 200 gives 0, 500 gives -5,
//                     others -3.
#include "services/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "services/internet_settings.h"

namespace {

// Sends an HTTP request, and the repeats a proxy or a redirect calls for, from the settings held
// in a plain HttpClient record. The setters only fill that record; the two send functions build a
// URL and a Request from it and pass both to Send, which loops over Perform and turns the last
// status into a result code. A followed redirect writes its scheme, server and path back into the
// record, where they stay after the send. The proxy prompt is a single pointer shared by all
// clients.
constexpr long kStatusOk = 200;
constexpr long kStatusRedirect = 302;
constexpr long kStatusProxyAuth = 407;
constexpr long kStatusServerError = 500;

HttpProxyPrompt gProxyPrompt = nullptr;

// The static's initializer runs once per process, so Send can call this on every entry.
void EnsureCurl() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)ready;
}

// Overwrites the characters first, since clear() alone sets the length to 0 and leaves them in the
// buffer.
void Wipe(std::string* secret) {
  std::fill(secret->begin(), secret->end(), '\0');
  secret->clear();
}

// libcurl may hand over the body in several pieces, none zero-terminated; returning anything but
// the full byte count makes it abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Length 0 makes libcurl measure the text itself. "a b&c" becomes "a%20b%26c", so a value cannot
// end its own field; null counts as empty.
std::string Escaped(const char* text) {
  char* escaped = curl_easy_escape(nullptr, text != nullptr ? text : "", 0);
  std::string result = escaped != nullptr ? escaped : "";
  curl_free(escaped);
  return result;
}

// Nothing is put between server and path, so the path must bring its own "/": "host" and "x" would
// join to "hostx".
std::string UrlOf(const HttpClient& client, const std::string& path) {
  return std::string(client.secure ? "https://" : "http://") + client.server + path;
}

struct Request {
  const char* method;
  const std::string* body;  // null: none
  bool receiveTimeouts;
  std::string proxyUser, proxyPassword;
};

struct Answer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string location;
  std::string body;
};

void SetTimeouts(CURL* curl, std::int32_t timeoutMs, bool receiveTimeouts) {
  // At least 1 ms, because 0 would select libcurl's own default time-out.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(timeoutMs, 1)));
  if (!receiveTimeouts) return;
  // An answer that stalls for the time-out ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Whole seconds, rounded up: 1500 ms gives 2499 / 1000 = 2. The floor of 1 matters because 0
  // switches the stall check off.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max((timeoutMs + 999) / 1000, 1)));
}

// Runs one request on a fresh handle, so no option carries over from the try before. A handle that
// cannot be made is reported in code, like a failed transfer.
Answer Perform(const HttpClient& client, const std::string& url, const Request& request) {
  Answer answer;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.code = CURLE_OUT_OF_MEMORY;
    return answer;
  }
  // The empty value removes the Expect header libcurl may add to larger posts, which would make it
  // wait for a 100 answer before sending the body.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!client.agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, client.agent.c_str());
  const std::string caFile = InternetCaFile();
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  SetTimeouts(curl, client.timeoutMs, request.receiveTimeouts);
  // Replaces only the method word. Setting POSTFIELDS below makes libcurl send a body, and this
  // keeps the word GET for a GET that has one.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method);
  if (request.body != nullptr) {
    // libcurl keeps this pointer without copying the bytes, so the string must stay unchanged
    // until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  } else if (std::strcmp(request.method, "POST") == 0) {
    // A POST without a body still needs an explicit empty one, so that a length of 0 is sent.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
  }
  if (!request.proxyUser.empty() || !request.proxyPassword.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  answer.code = curl_easy_perform(curl);
  long connectStatus = 0;
  curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  // A refused tunnel counts as a transfer error in libcurl; recasting it as an ordinary 407 lets
  // Send reach the prompt for HTTPS too.
  if (connectStatus == kStatusProxyAuth) {  // the proxy refused the tunnel
    answer.code = CURLE_OK;
    answer.status = kStatusProxyAuth;
  }
  char* location = nullptr;
  // The URL belongs to the handle, so it is copied before the cleanup below.
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
    answer.location = location;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

// Moves the client to the redirect's target; false when it may not go.
bool FollowRedirect(HttpClient* client, const std::string& location, std::string* url) {
  CURLU* parsed = curl_url();
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  char* path = nullptr;
  char* query = nullptr;
  bool ok = !location.empty() && curl_url_set(parsed, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PATH, &path, 0) == CURLUE_OK;
  // From a secure client only https passes; from a plain one both schemes do. The client is not
  // touched until this check is over.
  ok = ok && (std::strcmp(scheme, "https") == 0 || (std::strcmp(scheme, "http") == 0 && !client->secure));
  if (ok) {
    client->secure = std::strcmp(scheme, "https") == 0;
    client->server = host;
    // The port is present only when the URL names one. Host "b", port 8443, path "/x" and query
    // "y=1" give server "b:8443" and object path "/x?y=1".
    if (curl_url_get(parsed, CURLUPART_PORT, &port, 0) == CURLUE_OK) client->server += std::string(":") + port;
    client->objectPath = path;
    if (curl_url_get(parsed, CURLUPART_QUERY, &query, 0) == CURLUE_OK) client->objectPath += std::string("?") + query;
    *url = UrlOf(*client, client->objectPath);
  }
  // Parts that were not fetched are still null, which curl_free accepts.
  for (char* part : {scheme, host, port, path, query}) curl_free(part);
  curl_url_cleanup(parsed);
  return ok;
}

// Takes the request by value, so credentials the prompt fills in last for this send, across its
// redirects, and are wiped at the end. With kHttpFailed, a lastError of 0 means the transfer
// itself worked but its status or redirect ended the send.
std::int32_t Send(HttpClient* client, std::string url, Request request) {
  EnsureCurl();
  client->lastError = 0;
  int hops = 0;
  std::int32_t result = kHttpFailed;
  for (;;) {
    Answer answer = Perform(*client, url, request);
    if (answer.code != CURLE_OK) {
      client->lastError = answer.code;
      client->response.clear();
      client->hasResponse = false;
      break;
    }
    if (answer.status == kStatusProxyAuth) {
      // The prompt gets the strings of the previous try and decides whether to go on; these
      // repeats do not count as hops.
      if (gProxyPrompt != nullptr && gProxyPrompt(&request.proxyUser, &request.proxyPassword)) continue;
      break;
    }
    client->response = std::move(answer.body);
    client->hasResponse = true;
    if (answer.status == kStatusRedirect) {
      // The fifth redirect is followed; the sixth makes hops 6 and ends the send with kHttpFailed,
      // keeping that answer's body as the response.
      if (++hops > kHttpMostRedirects || !FollowRedirect(client, answer.location, &url)) break;
      continue;
    }
    result = answer.status == kStatusOk ? kHttpOk : answer.status == kStatusServerError ? kHttpServerError : kHttpFailed;
    break;
  }
  Wipe(&request.proxyPassword);
  return result;
}

}  // namespace

void SetHttpProxyPrompt(HttpProxyPrompt prompt) { gProxyPrompt = prompt; }

HttpClient* HttpClient_Create() { return new HttpClient(); }

void HttpClient_Destroy(HttpClient* client) { delete client; }

void HttpClient_SetSecure(HttpClient* client, bool secure) { client->secure = secure; }
void HttpClient_SetServer(HttpClient* client, const char* server) { client->server = server != nullptr ? server : ""; }
void HttpClient_SetObjectPath(HttpClient* client, const char* path) {
  client->objectPath = path != nullptr ? path : "";
}
void HttpClient_SetAgent(HttpClient* client, const char* agent) { client->agent = agent != nullptr ? agent : ""; }
void HttpClient_SetPostData(HttpClient* client, const char* body) { client->body = body != nullptr ? body : ""; }
void HttpClient_SetTimeout(HttpClient* client, std::int32_t milliseconds) { client->timeoutMs = milliseconds; }

void HttpClient_AddFormField(HttpClient* client, const char* name, const char* value) {
  // Fields "a" = "1" and "b" = "x y" build up to "a=1&b=x%20y".
  if (!client->form.empty()) client->form += "&";
  client->form += Escaped(name) + "=" + Escaped(value);
}

std::int32_t HttpClient_SendRequest(HttpClient* client) {
  // The form wins when both are set; with neither, an empty POST is sent.
  const std::string* body = !client->form.empty() ? &client->form : !client->body.empty() ? &client->body : nullptr;
  return Send(client, UrlOf(*client, client->objectPath), Request{"POST", body, true, {}, {}});
}

std::int32_t HttpClient_SendGetRequest(HttpClient* client) {
  client->lastError = 0;
  if (client->objectPath.empty() || client->form.empty()) return kHttpFailed;
  const std::string* body = !client->body.empty() ? &client->body : nullptr;
  // The form text goes into the URL, so only the body can be sent as content. Passing false leaves
  // out the stall limit, and just the connection is timed.
  return Send(client, UrlOf(*client, client->objectPath + "?" + client->form), Request{"GET", body, false, {}, {}});
}

const char* HttpClient_GetResponse(const HttpClient* client) {
  // The pointer refers to the client's own string, so it holds only until the next send or the
  // client's destruction. An answer with an empty body gives "", not null.
  return client->hasResponse ? client->response.c_str() : nullptr;
}

std::int32_t HttpClient_GetLastErrorCode(const HttpClient* client) { return client->lastError; }
