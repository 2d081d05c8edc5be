/*
 * Interface through which a content hands its measuring and drawing to a polymorphic object, with
 * the handle that holds the content passed to the measuring and drawing calls. Clone lets a copied
 * content have its own object, so the result must be separate and deletable independently of the
 * original.
 */
#pragma once

#include <cstdint>

#include "foundation/RRectangle.h"

class RDrawer;
class RSharedContentData;

// A content that measures and draws itself. Sizes are without the content's borders.
// [GUI thread]
class RContentObject
{
public:
  virtual ~RContentObject() = default;
  virtual RContentObject* Clone() const = 0;
  virtual void Draw(const RSharedContentData& content, RDrawer& drawer, const RRectangle& rectangle) = 0;
  virtual void GetSize(const RSharedContentData& content, RDrawer& drawer, int32_t& w, int32_t& h) = 0;
  virtual bool CanFitHeight(const RSharedContentData& content) = 0;
  virtual int32_t GetWidthForHeight(const RSharedContentData& content, RDrawer& drawer, int32_t h) = 0;
  virtual int32_t GetHeightForWidth(const RSharedContentData& content, RDrawer& drawer, int32_t w,
                                    int32_t* outWidth) = 0;
  virtual int32_t GetMinimumWidth(const RSharedContentData& content, RDrawer& drawer) = 0;
  virtual int32_t GetHeight(const RSharedContentData& content, RDrawer& drawer) = 0;
};
