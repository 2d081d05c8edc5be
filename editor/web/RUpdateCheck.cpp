#include "editor/web/RUpdateCheck.h"

#include <memory>

#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RBackgroundWork.h"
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
  // What the server said, filled on the request's own thread.
  struct Outcome
  {
    bool reached = false;
    bool newer = false;
    RString latest;
  };
  auto outcome = std::make_shared<Outcome>();
  RString host, path;
  uint16_t port = 80;
  ParseURL(GetMakerWebAddress(RString("/updatecheck.php")), host, path, port);
  RRunInBackground(
      [outcome, limits, host, path, port] {
        try
        {
          RAttributeList fields;
          fields.Add(new RAttribute{RString("cmd"), RString("check")});
          fields.Add(new RAttribute{RString("product"), RString("RKelvane")});
          RHTTPStream http;
          http.SetLimits(limits);
          http.OpenGet(host, path, &fields, port);
          RMemoryStream body;
          ReadMakerWebReply(http, body, limits);
          outcome->reached = true;
          if (RString::CompareNoCase(body.LoadLine(), RString("OK")) == 0)
          {
            outcome->latest = body.LoadLine();
            outcome->newer = RString::CompareNoCase(outcome->latest, RString(ProgramVersion)) != 0;
          }
        }
        catch (const RException&)
        {
          outcome->reached = false;
        }
      },
      [outcome, owner] {
        // The owner may have closed while the server was asked.
        RControl* shown = RControl::IsAlive(owner) ? owner : nullptr;
        if (!outcome->reached)
        {
          ShowErrorMessage(Message("Couldn't connect to Ostrevo server. Please check your internet connection."), shown);
          return;
        }
        if (!outcome->newer)
        {
          ShowInformationMessage(Message("No new updates have been found."), shown);
          return;
        }
        // The server's text is shown as plain text.
        const RString question =
            RFormatter(Translate(RString("There is a newer version {0} available. Would you like to proceed to the "
                                         "download page?"),
                                 RString()))
                .ArgString(outcome->latest)
                .GetResult();
        if (AskQuestion(RSharedContentData(question, 0), shown, true))
          RFile::ExecuteWWW(GetUpdateDownloadAddress());
      });
}
