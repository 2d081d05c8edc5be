#include "editor/web/RSubmissionForm.h"

#include <memory>

#include "foundation/RBackgroundWork.h"
#include "foundation/RDateTime.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/crypto/RMD5Stream.h"
#include "presets/RPresetExchange.h"

RString MakeSubmissionCheckValue()
{
  const uint32_t product = uint32_t(int32_t(RDateTime::NowUTC().date.year)) * uint32_t(GetSubmissionCheckConstant());
  return RString::FromInteger(int32_t(product), 10);
}

RString MakeSubmissionHash(const RString& checkValue, const RString& subject, const RString& email)
{
  const RSharedBuffer bytes = (checkValue + subject + email).ToSingleByte(false);
  RMD5Stream md5;
  md5.Init();
  md5.Write(bytes.GetData(), bytes.GetSize());
  md5.Finish();
  return md5.GetDigestHex();
}

void PostSubmissionForm(const RString& address, const RString& subject, const RString& checkValue,
                        const RString& text, const RString& email, const RString& attachmentName,
                        const RString& attachment, bool attachmentIsHex, const RWebRequestLimits& limits)
{
  RAttributeList fields;
  fields.Add(new RAttribute{RString("email"), email});
  fields.Add(new RAttribute{RString("text"), text});
  fields.Add(new RAttribute{RString("subject"), subject});
  fields.Add(new RAttribute{RString("hash"), MakeSubmissionHash(checkValue, subject, email)});
  if (!attachmentName.IsEmpty())
  {
    fields.Add(new RAttribute{RString("attachementname"), attachmentName});
    fields.Add(new RAttribute{RString(attachmentIsHex ? "attachementhex" : "attachement"), attachment});
  }
  RString host, path;
  uint16_t port = 80;
  ParseURL(address, host, path, port);
  RHTTPStream http;
  http.SetLimits(limits);
  http.OpenPost(host, path, &fields, port);
  RMemoryStream body;
  ReadMakerWebReply(http, body, limits);
  const RString reply = body.ReadAllText(true);
  if (!reply.IsEmpty())
    throw RException(RString(), reply, 0);
}

void PostSubmissionFormInBackground(const RString& address, const RString& subject, const RString& checkValue,
                                    const RString& text, const RString& email, const RString& attachmentName,
                                    const RString& attachment, bool attachmentIsHex, const RWebRequestLimits& limits,
                                    std::function<void(const RString& failure)> finished)
{
  auto failure = std::make_shared<RString>();
  RRunInBackground(
      [=] {
        try
        {
          PostSubmissionForm(address, subject, checkValue, text, email, attachmentName, attachment, attachmentIsHex,
                             limits);
        }
        catch (const RException& error)
        {
          *failure = error.GetMessage();
        }
      },
      [failure, finished = std::move(finished)] { finished(*failure); });
}

RString GetNotePageAddress()
{
  return GetPresetExchangeServer() + RString("/submitnoteprog.php");
}
