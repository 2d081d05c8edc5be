#include "styles/base/RBuiltInStyle.h"

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "io/RMemoryStream.h"
#include "styles/base/RBaseStyle.h"

namespace
{
const uint8_t* registeredData = nullptr;
int32_t registeredSize = 0;
}  // namespace

void RBuiltInStyle::Register(const uint8_t* data, int32_t size)
{
  registeredData = data;
  registeredSize = data != nullptr && size > 0 ? size : 0;
}

bool RBuiltInStyle::IsRegistered()
{
  return registeredSize > 0;
}

void RBuiltInStyle::Load(RBaseStyle& style, RXmlItem& configuration)
{
  if (!IsRegistered())
    throw RException(RString("No style definition has been found."));
  RMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(registeredData), registeredSize);
  style.LoadDefinition(stream);
  style.RBaseStyle::LoadConfiguration(configuration);
}

RString RBuiltInStyle::NoticeText(const RString& reason)
{
  return RFormatter(RString("The installed styles could not be used ({0}): the built-in style is shown."))
      .ArgString(reason)
      .GetResult();
}
