#include "dialogs/xml/RXmlInterfaceLoader.h"

#include <atomic>

#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/RComboEdit.h"
#include "controls/edit/REdit.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenuBar.h"
#include "controls/panel/RSplitter.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RZoomer.h"
#include "controls/tab/RTabSet.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "controls/tree/RTreeControl.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "dialogs/files/RFileSelector.h"
#include "io/RXmlItem.h"
#include "values/RValueCreator.h"
#include "windowing/control/RPanel.h"
#include "windowing/control/RXmlInterfaceRegistry.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutCorner.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
// The handler's context is the layout that receives the new control, or none.
template <class T, T* (*Make)(RControl*)>
void CreateControl(RControl* parent, RXmlItem& item, void* context)
{
  RXmlInterfaceLoader::Place(parent, Make(parent), item, context);
}

template <class L, L* (*Make)(RControl*)>
void CreateLayout(RControl* parent, RXmlItem& item, void*)
{
  if (!parent)
    return;
  L* layout = Make(parent);
  layout->LoadAttributes(item);
  RXmlInterfaceLoader::CreateChildren(parent, item, layout);
}

template <class T>
T* Plain(RControl* parent)
{
  return new T(parent, RString());
}
template <class T>
T* WithText(RControl* parent)
{
  return new T(parent, RString(), RSharedContentData(RString(), 24));
}
template <class T>
T* WithoutValue(RControl* parent)
{
  return new T(parent, RString(), nullptr, false);
}
template <class L>
L* OnParent(RControl* parent)
{
  return new L(parent);
}

RControl* PlainControl(RControl* parent) { return new RControl(parent, RString()); }
RPanel* FramedPanel(RControl* parent) { return new RPanel(parent, RString(), true); }
RStaticMultiLine* MultiLineStatic(RControl* parent) { return new RStaticMultiLine(parent, RString(), RString(), 8); }
RComboEdit* ComboEdit(RControl* parent) { return new RComboEdit(parent, RString(), RString()); }
REdit* Edit(RControl* parent) { return new REdit(parent, RString(), RString(), false); }
RMultiLineEdit* MultiLineEdit(RControl* parent) { return new RMultiLineEdit(parent, RString(), RString()); }
RProgressBar* ProgressBar(RControl* parent) { return new RProgressBar(parent, RString(), 0.0, 100.0); }
RScrollBar* ScrollBar(RControl* parent) { return new RScrollBar(parent, RString(), 2, 0, 100, 0, 10, 1); }
RTabSet* TabSet(RControl* parent) { return new RTabSet(parent, RString(), false); }
RSplitter* Splitter(RControl* parent) { return new RSplitter(parent, RString(), false); }
RColorSelectButton* ColorSelectButton(RControl* parent)
{
  return new RColorSelectButton(parent, RString(), RBinding<RColor>());
}
// The whole file system with both button rows, icons in the tree and, unless one extension,
// in the list; no filters.
RFileSelector* FileSelector(RControl* parent)
{
  return new RFileSelector(parent, RString(), RString(), nullptr, 0x76);
}
RLayoutGrid* Grid(RControl* parent) { return new RLayoutGrid(parent, 1, 0); }
RLayoutOccupyBorder* OccupyBorder(RControl* parent) { return new RLayoutOccupyBorder(parent, 0, 0, 0, 0); }

struct Element
{
  const char* name;
  RXmlInterfaceHandler handler;
};

const Element Elements[] = {
  {"grid", CreateLayout<RLayoutGrid, Grid>},
  {"top", CreateLayout<RLayoutTop, OnParent<RLayoutTop>>},
  {"left", CreateLayout<RLayoutLeft, OnParent<RLayoutLeft>>},
  {"right", CreateLayout<RLayoutRight, OnParent<RLayoutRight>>},
  {"bottom", CreateLayout<RLayoutBottom, OnParent<RLayoutBottom>>},
  {"corner", CreateLayout<RLayoutCorner, OnParent<RLayoutCorner>>},
  {"vertical", CreateLayout<RLayoutVertical, OnParent<RLayoutVertical>>},
  {"horizontal", CreateLayout<RLayoutHorizontal, OnParent<RLayoutHorizontal>>},
  {"overlay", CreateLayout<RLayoutSwitch, OnParent<RLayoutSwitch>>},
  {"occupyborder", CreateLayout<RLayoutOccupyBorder, OccupyBorder>},
  {"control", CreateControl<RControl, PlainControl>},
  {"panel", CreateControl<RPanel, FramedPanel>},
  {"container", CreateControl<RContainer, Plain<RContainer>>},
  {"static", CreateControl<RStatic, WithText<RStatic>>},
  {"multilinestatic", CreateControl<RStaticMultiLine, MultiLineStatic>},
  {"button", CreateControl<RButton, WithText<RButton>>},
  {"repeaterbutton", CreateControl<RRepeaterButton, WithText<RRepeaterButton>>},
  {"checkbox", CreateControl<RCheckBox, WithText<RCheckBox>>},
  {"comboedit", CreateControl<RComboEdit, ComboEdit>},
  {"edit", CreateControl<REdit, Edit>},
  {"multilineedit", CreateControl<RMultiLineEdit, MultiLineEdit>},
  {"tabset", CreateControl<RTabSet, TabSet>},
  {"listbox", CreateControl<RListBox, Plain<RListBox>>},
  {"treecontrol", CreateControl<RTreeControl, Plain<RTreeControl>>},
  {"menubar", CreateControl<RMenuBar, Plain<RMenuBar>>},
  {"progressbar", CreateControl<RProgressBar, ProgressBar>},
  {"scrollbar", CreateControl<RScrollBar, ScrollBar>},
  {"tracker", CreateControl<RTracker, WithoutValue<RTracker>>},
  {"rotator", CreateControl<RRotator, WithoutValue<RRotator>>},
  {"knob", CreateControl<RKnob, WithoutValue<RKnob>>},
  {"zoomer", CreateControl<RZoomer, Plain<RZoomer>>},
  {"splitter", CreateControl<RSplitter, Splitter>},
  {"switcher", CreateControl<RSwitcher, WithoutValue<RSwitcher>>},
  {"directorytree", CreateControl<RDirectoryTreeControl, Plain<RDirectoryTreeControl>>},
  {"colorselectbutton", CreateControl<RColorSelectButton, ColorSelectButton>},
  {"filelistbox", CreateControl<RFileListBox, Plain<RFileListBox>>},
  {"fileselector", CreateControl<RFileSelector, FileSelector>},
};

// Set once every element is registered; a second fill finds it set and returns.
std::atomic<bool> filled{false};
}  // namespace

void RXmlInterfaceLoader::Fill()
{
  if (filled.exchange(true))
    return;
  for (const Element& element : Elements)
    RXmlInterfaceRegistry::Register(RString(element.name), element.handler);
}

void RXmlInterfaceLoader::CreateChildren(RControl* parent, RXmlItem& item, RLayout* layout)
{
  Fill();
  // A builder may change the elements after its own; the count is read each time.
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
  {
    RXmlItem* child = item.GetSubItem(i);
    if (RXmlInterfaceHandler handler = RXmlInterfaceRegistry::Find(child->GetName()))
      handler(parent, *child, layout);
  }
}

void RXmlInterfaceLoader::Place(RControl* parent, RControl* control, RXmlItem& item, void* context)
{
  control->LoadFromXml(item);
  auto* layout = static_cast<RLayout*>(context);
  if (layout && parent && parent->clientControl != control)
  {
    layout->AddControl(control);
    layout->LoadItemAttributes(control, item);
  }
}

RValue* RXmlInterfaceLoader::CreateValue(RXmlItem& item)
{
  return CreateValueFromDefinition(item);
}
