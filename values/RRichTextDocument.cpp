/*
 * Keeps one process-wide factory pointer, through which code can make rich-text documents without
 * knowing their class. SetFactory must run before the first Create, which throws while the pointer
 * is null.
 */
#include "values/RRichTextDocument.h"

#include <atomic>

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"

namespace
{
// Written once at start, read by any thread that makes content.
std::atomic<RRichTextDocument::Factory> factory{nullptr};
}  // namespace

RRichTextDocument* RRichTextDocument::Create()
{
  const Factory make = factory.load(std::memory_order_acquire);
  if (!make)
    throw RException("", RFormatter(Translate("Service \"{0}\" is not implemented.")).ArgText("rich text").GetResult(), 1);
  return make();
}

void RRichTextDocument::SetFactory(Factory value)
{
  // Pairs with the acquire load in Create, so whatever was set up before registering is visible
  // there.
  factory.store(value, std::memory_order_release);
}
