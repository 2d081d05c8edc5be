/*
 * Puts together the addresses of the maker's pages, keeps two program settings and completes a
 * prepared web request. Addresses are built anew on each call, so a changed server setting shows
 * in the next one. The reply reader sends, checks the status, then reads a bounded body.
 */
#include "editor/web/RMakerWebServer.h"

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RMemoryStream.h"
#include "presets/RPresetExchange.h"

#ifndef KELVANE_SUBMISSION_CHECK_CONSTANT
#define KELVANE_SUBMISSION_CHECK_CONSTANT 0
#endif

namespace
{
// A local static is made on first use, so the setter works even during another file's static
// initialisation.
RString& SupportMail()
{
  static RString address("support@ostrevo.com");
  return address;
}

int32_t& CheckConstant()
{
  static int32_t constant = KELVANE_SUBMISSION_CHECK_CONSTANT;
  return constant;
}
}  // namespace

RString GetMakerWebAddress(const RString& path)
{
  return RString("http://") + GetPresetExchangeServer() + path;
}

RString GetProductPageAddress()
{
  return GetMakerWebAddress(RString("/plugins/product.php?id=RKelvane"));
}

RString GetAudioTutorialsAddress()
{
  return GetMakerWebAddress(RString("/audiotutorials/"));
}

RString GetUpdateDownloadAddress()
{
  return GetMakerWebAddress(RString("/updatecheck.php?cmd=redirect&product=") + URLEncode(RString("RKelvane")));
}

RString GetMakerWebHost()
{
  RString host, path;
  uint16_t port = 80;
  // With the server set to "host:8080", parsing splits off the port and "host" is returned.
  ParseURL(GetMakerWebAddress(RString("/")), host, path, port);
  return host;
}

void SetSupportMailAddress(const RString& address)
{
  SupportMail() = address;
}

RString GetSupportMailAddress()
{
  return SupportMail();
}

void SetSubmissionCheckConstant(int32_t constant)
{
  CheckConstant() = constant;
}

int32_t GetSubmissionCheckConstant()
{
  return CheckConstant();
}

void ReadMakerWebReply(RHTTPStream& http, RMemoryStream& body, const RWebRequestLimits& limits)
{
  http.SendRequest(1);
  // Another host's or a second redirection stays unfollowed: its body is no answer.
  if (http.GetStatusCode() / 100 == 3)
    throw RException(RString(),
                     Translate(RString("Couldn't connect to Ostrevo server. Please check your internet connection."),
                               RString()),
                     0);
  if (!body.AppendFrom(http, limits.maxReplyBytes))
    throw RException(RString(), Translate(RString("The reply of the Ostrevo server is too large."), RString()),
                     RException::DataError);
  // Appending leaves the position at the end; the caller reads from the first byte.
  body.Seek(0, RStream::kFromStart);
}
