#pragma once

#include <functional>

#include "editor/web/RMakerWebServer.h"

// The check value that enters a submission's hash: the current UTC year times the
// submission check constant, in 32-bit arithmetic, as decimal text.
RString MakeSubmissionCheckValue();
// MD5 of check value, subject and e-mail (one byte per character) as 32 upper-case digits.
RString MakeSubmissionHash(const RString& checkValue, const RString& subject, const RString& email);

// Posts one submission to the page at address ("host[:port]/path"): "email", "text",
// "subject", "hash" and, with an attachment name, the attachment under "attachementname"
// and "attachementhex" (hexadecimal text) or "attachement". An empty reply body is success;
// any other body, without its control characters, is thrown as the RException's message.
// [any thread]
void PostSubmissionForm(const RString& address, const RString& subject, const RString& checkValue,
                        const RString& text, const RString& email, const RString& attachmentName,
                        const RString& attachment, bool attachmentIsHex,
                        const RWebRequestLimits& limits = RWebRequestLimits());
// The same post in the background, so the GUI thread never waits on the server: finished
// runs on the GUI thread with the failure's message, empty on success. [GUI thread]
void PostSubmissionFormInBackground(const RString& address, const RString& subject, const RString& checkValue,
                                    const RString& text, const RString& email, const RString& attachmentName,
                                    const RString& attachment, bool attachmentIsHex, const RWebRequestLimits& limits,
                                    std::function<void(const RString& failure)> finished);

// The note page of the maker's web server, without scheme.
RString GetNotePageAddress();
