#include "editor/web/RUpdateCheck.h"

#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RMemoryStream.h"

namespace
{
constexpr const char* ProgramVersion = "7.10";

RSharedContentData Message(const char* text)
{
  return RSharedContentData(Translate(RString(text), RString()), 0);
}
}  // namespace

void CheckForUpdates(RControl* owner, const RWebRequestLimits& limits)
{
  try
  {
    RAttributeList fields;
    fields.Add(new RAttribute{RString("cmd"), RString("check")});
    fields.Add(new RAttribute{RString("product"), RString("RKelvane")});
    RString host, path;
    uint16_t port = 80;
    ParseURL(GetMakerWebAddress(RString("/updatecheck.php")), host, path, port);
    RHTTPStream http;
    http.SetLimits(limits);
    http.OpenGet(host, path, &fields, port);
    RMemoryStream body;
    ReadMakerWebReply(http, body, limits);
    if (RString::CompareNoCase(body.LoadLine(), RString("OK")) == 0)
    {
      const RString latest = body.LoadLine();
      if (RString::CompareNoCase(latest, RString(ProgramVersion)) != 0)
      {
        // The server's text is shown as plain text.
        const RString question =
            RFormatter(Translate(RString("There is a newer version {0} available. Would you like to proceed to the "
                                         "download page?"),
                                 RString()))
                .ArgString(latest)
                .GetResult();
        if (AskQuestion(RSharedContentData(question, 0), owner, true))
          RFile::ExecuteWWW(GetUpdateDownloadAddress());
        return;
      }
    }
    ShowInformationMessage(Message("No new updates have been found."), owner);
  }
  catch (const RException&)
  {
    ShowErrorMessage(Message("Couldn't connect to Ostrevo server. Please check your internet connection."), owner);
  }
}
