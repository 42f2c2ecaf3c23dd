// The HTTP client: one POST or GET to a web service over libcurl, keeping
// the response body. A caller creates it, sets server (a host name, with
// ":port" when not the scheme's own), object path, agent, body or form
// fields and time-out, sends, and reads the response or the kept error.
//
// Safety: form names and values are percent-encoded; HTTPS verifies the
// server's certificate and name (against the system's authorities, or the
// file the settings store names under "Software\Zorv\Internet", value "CA
// File"); a 302 is followed to the host its Location names, at most 5 hops,
// never from HTTPS to HTTP; the body is read to its end whatever the size of
// the pieces. Proxies come from the usual environment variables.
//
// Results of the two sends (failure policy):
//    0  the server answered 200
//   -3  a transfer failed (its libcurl code kept), a status other than 200
//       or 500, or a redirect that could not be followed
//   -5  the server answered 500
// (-1 and -2, a missing or offline dial-up connection, do not arise here.)
#pragma once

#include <cstdint>
#include <string>

struct HttpClient {
  bool secure = false;
  std::int32_t lastError = 0;
  std::string server;
  std::string objectPath;
  std::string agent;
  std::string body;
  std::string form;
  std::string response;
  bool hasResponse = false;
  std::int32_t timeoutMs = 60000;
};

constexpr std::int32_t kHttpOk = 0;
constexpr std::int32_t kHttpFailed = -3;
constexpr std::int32_t kHttpServerError = -5;
constexpr int kHttpMostRedirects = 5;

// Asked when a proxy wants credentials (status 407): fills the user and
// password and answers true to send again. Without one the send gives -3.
using HttpProxyPrompt = bool (*)(std::string* user, std::string* password);
void SetHttpProxyPrompt(HttpProxyPrompt prompt);

HttpClient* HttpClient_Create();
void HttpClient_Destroy(HttpClient* client);
void HttpClient_SetSecure(HttpClient* client, bool secure);
void HttpClient_SetServer(HttpClient* client, const char* server);
void HttpClient_SetObjectPath(HttpClient* client, const char* path);
void HttpClient_SetAgent(HttpClient* client, const char* agent);
void HttpClient_SetPostData(HttpClient* client, const char* body);
void HttpClient_AddFormField(HttpClient* client, const char* name, const char* value);
void HttpClient_SetTimeout(HttpClient* client, std::int32_t milliseconds);
// POST of the form text, else of the body.
std::int32_t HttpClient_SendRequest(HttpClient* client);
// GET of the path with "?" and the form text; needs both.
std::int32_t HttpClient_SendGetRequest(HttpClient* client);
// The last body read (null when none) and the kept error code.
const char* HttpClient_GetResponse(const HttpClient* client);
std::int32_t HttpClient_GetLastErrorCode(const HttpClient* client);
