/*
 * Supplies the neutral base of a style: no settings, full alpha, unscaled lengths and one owned
 * renderer that serves every control. A derived style overrides what differs.
 */
#include "windowing/control/RStyle.h"

#include "io/RFile.h"
#include "windowing/control/RControlRenderer.h"

RStyle::RStyle() = default;

RStyle::~RStyle()
{
  delete renderer;
}

RString RStyle::GetStylesFolder()
{
  if (!stylesFolder.IsEmpty())
    return stylesFolder;
  return CombinePath(RFile::GetSystemPath(0), "RStyles");
}

void RStyle::LoadConfiguration(RXmlItem&)
{
}

void RStyle::StoreConfiguration(RXmlItem&)
{
}

void RStyle::Init(RWindows* value)
{
  windows = value;
}

bool RStyle::Configure(RControl*)
{
  return false;
}

uint8_t RStyle::GetAlpha(RControl*)
{
  return 255;
}

int32_t RStyle::ScaleX(int32_t value)
{
  return value;
}

int32_t RStyle::ScaleY(int32_t value)
{
  return value;
}

RRenderer_RBitmap* RStyle::GetDrawerProvider(RControl*)
{
  return renderer;
}

void RStyle::GetWindowAlphaMask(RControl*, RAlphaMask&)
{
}

void RStyle::SetRenderer(RRenderer_RBitmap* value)
{
  // Setting the renderer already held must not delete it, as the member would then dangle.
  if (value == renderer)
    return;
  delete renderer;
  renderer = value;
}
