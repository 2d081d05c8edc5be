#pragma once

#include "foundation/RLock.h"
#include "values/RSharedContentData.h"
#include "windowing/control/RControl.h"

// A control that shows one piece of content: the base of statics, buttons, check boxes, value
// controls and gradient panels. Lock order: the tree lock first, then contentLock.
// [GUI thread] unless noted.
class RControlContent : public RControl
{
public:
  RControlContent(RControl* parent, const RString& name, const RSharedContentData& content);
  ~RControlContent() override;

  // Replaces the content and repaints the control. [any thread]
  void SetContent(const RSharedContentData& value);

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t ComputePlasticSize(bool heightGiven, int32_t size) override;
  void PaintBackground(RDrawer& drawer) override;
  void Paint(RDrawer& drawer) override;

  // Called after content was replaced, under both locks.
  virtual void OnContentChanged(RSharedContentData* member);
  // A new handle to what is shown now; it stays valid after a later SetContent. [any thread]
  virtual RSharedContentData GetContent();
  // The member itself, unlocked: the caller holds the locks.
  virtual RSharedContentData* GetContentMember();

protected:
  RSharedContentData content;
  RLock contentLock;
};
