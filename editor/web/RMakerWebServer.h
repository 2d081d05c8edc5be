#pragma once

#include <cstdint>

#include "foundation/RString.h"
#include "io/net/RHTTPStream.h"

// The maker's web server, whose "host" or "host:port" is the preset exchange's setting
// (SetPresetExchangeServer), and the addresses of its pages. [GUI thread]

// Bounds of one request to the server; a longer reply fails like an unreachable server.
struct RWebRequestLimits : RHTTPLimits
{
  int64_t maxReplyBytes = 64 << 10;
};

// "http://" + the server + path (with its query).
RString GetMakerWebAddress(const RString& path);
RString GetProductPageAddress();
RString GetAudioTutorialsAddress();
RString GetUpdateDownloadAddress();
// The server's host name without its port, as the help menu names it.
RString GetMakerWebHost();

// The support mail address, a setting of the program.
void SetSupportMailAddress(const RString& address);
RString GetSupportMailAddress();

// The constant of the submission check value, shared with the server; a setting of the
// program whose default comes from the build (KELVANE_SUBMISSION_CHECK_CONSTANT).
void SetSubmissionCheckConstant(int32_t constant);
int32_t GetSubmissionCheckConstant();

// Sends the prepared request and reads its reply body within the limits. Throws RException
// with "Couldn't connect to Ostrevo server. Please check your internet connection." for a
// redirection that was not followed, and "The reply of the Ostrevo server is too large."
// past the bound; network errors pass with their own messages.
void ReadMakerWebReply(RHTTPStream& http, RMemoryStream& body, const RWebRequestLimits& limits);
