#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "foundation/REvent.h"
#include "foundation/REventProcessor.h"
#include "foundation/REventTarget.h"
#include "foundation/RString.h"
#include "io/RXmlItem.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "presets/RPresetControls.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetRandomizer.h"

class RControl;
class RPresetWindow;
class RSharedContentData;
struct RStoreContext;

// How the manager reaches an owner; owners whose operations have other names or shapes
// specialise it. Load and Store answer true for owners whose operations have no result.
template <class T>
struct RPresetOwnerOperations
{
  static bool Load(T& owner, RXmlItem& element, RControl* control)
  {
    if constexpr (std::is_void_v<decltype(owner.LoadPreset(element, control))>)
    {
      owner.LoadPreset(element, control);
      return true;
    }
    else
      return owner.LoadPreset(element, control);
  }

  static bool Store(T& owner, RXmlItem& element, int32_t count, RControl* parent, bool keepName)
  {
    if constexpr (std::is_void_v<decltype(owner.StorePreset(element, count, parent, keepName))>)
    {
      owner.StorePreset(element, count, parent, keepName);
      return true;
    }
    else
      return owner.StorePreset(element, count, parent, keepName);
  }

  static bool CreateIcon(T& owner, RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return owner.CreatePresetIcon(element, content, control);
  }
};

// One family of presets in the file name + "presets.xml" of the maker's per-user folder.
// Every operation reads the file afresh; writes happen under the file's lock, from a fresh
// read, and never over a file that exists but cannot be read. [user-interface thread]
class RPresetManagerBase : public REventTarget
{
public:
  RPresetManagerBase() = default;
  ~RPresetManagerBase() override;

  RString GetFileName() const;
  // The file's path, after merging an older file one folder up into it; the older file
  // then stays as a backup beside itself (".bak", ".1.bak", ".2.bak"; with all three taken
  // the oldest goes).
  RString GetPresetFilePath();
  // 0 when the file is missing or cannot be read.
  int32_t GetPresetCount();
  // "CurrentPresetIndex": a value that is not a decimal in -1..2147483647 keeps the index.
  void ExchangeCurrentPresetIndex(RStoreContext& context);

  int32_t GetCurrentPresetIndex() const { return currentPresetIndex; }
  void SetCurrentPresetIndex(int32_t index) { currentPresetIndex = index; }

  // Reads the presets into tree (named name + "presets"); false when there is no readable file.
  bool ReadPresets(RXmlItem& tree, RPresetList& list);
  // Read-modify-write under the file's lock: the step gets the freshly read tree and its
  // presets and answers whether to write. A missing file starts as an empty tree only with
  // createWhenMissing; an unreadable one is left untouched. The answer is the step's.
  bool UpdatePresetFile(bool createWhenMissing, const std::function<bool(RXmlItem&, RPresetList&)>& step);

  // The owner's operations as the preset window reaches them; none without an owner type.
  virtual bool ApplyPresetElement(RXmlItem& element, RControl* control);
  virtual bool StorePresetElement(RXmlItem& element, int32_t count, RControl* parent, bool keepName);
  virtual bool CreatePresetContent(RXmlItem& element, RSharedContentData& content, RControl* control);

  RString name;

protected:
  static void RedrawControl(RControl* control);

  int32_t currentPresetIndex = 0;
};

// The preset menu's "Add": the owner's store operation on a preset of its own, then a locked
// read-modify-write that appends it to the default folder. [user-interface thread]
void RAddPresetToFile(RPresetManagerBase& manager);
// Builds the preset window (running the automatic exchange over the address), deletes the one
// in the slot when owned, keeps and shows the new one. [user-interface thread]
RPresetWindow* RShowPresetWindow(RPresetManagerBase& manager, RObject*& slot, bool owned, RControl* anchor,
                                 const RString& exchangeAddress, int32_t exchangeInterval);

// The common base of the editor-type owners.
class RPresetBase
{
};

// The manager of one owner type, reached through RPresetOwnerOperations<T>: by default T's
// LoadPreset(RXmlItem&, RControl*) (bool or void), StorePreset(RXmlItem&, int32_t count,
// RControl* parent, bool keepName) (bool or void) and CreatePresetIcon(RXmlItem&,
// RSharedContentData&, RControl*) -> bool.
// The preset window is any RObject; the manager deletes it when ownsWindow is set.
template <class T>
class RPresetManagerT : public RPresetManagerBase
{
public:
  using PresetWindow = RPresetWindow;

  RPresetManagerT() = default;
  RPresetManagerT(const RPresetManagerT&) = delete;
  RPresetManagerT& operator=(const RPresetManagerT&) = delete;
  ~RPresetManagerT() override
  {
    if (ownsWindow)
      delete presetWindow;
  }

  // Applies one preset (expanded first when compressed); the preset-changed event is posted
  // and the redraw control redrawn when the owner took it.
  bool ApplyPreset(RXmlItem& element, RControl* control)
  {
    bool taken;
    if (const_cast<RXmlItem&>(element).HasAttribute("compressed"))
    {
      RXmlItem plain;
      ExpandPreset(element, plain);
      taken = CallLoad(plain, control);
    }
    else
      taken = CallLoad(element, control);
    if (taken)
      AnnouncePresetTaken();
    return taken;
  }

  // Applies the preset at a preset-order position; false when there is none there.
  bool LoadPreset(RControl* control, int32_t index)
  {
    RXmlItem tree;
    RPresetList list;
    if (!ReadPresets(tree, list) || index < 0 || index >= list.GetCount())
      return false;
    ApplyPreset(*list[index], control);
    currentPresetIndex = index;
    return true;
  }

  // Stores the owner's settings over the current preset, keeping its name and the
  // attributes the owner does not write; false when the file or the preset is missing.
  bool OverwritePreset(RControl* parent)
  {
    return UpdatePresetFile(false, [this, parent](RXmlItem& tree, RPresetList& list) {
      const int32_t index = currentPresetIndex;
      if (index < 0 || index >= list.GetCount())
        return false;
      RXmlItem& preset = *list[index];
      preset.DeleteSubItems();
      preset.value = RString();
      preset.RemoveAttribute("compressed");
      CallStore(preset, list.GetCount(), parent, true);
      CompressPresets(tree);
      return true;
    });
  }

  // Applies a random blend of the user's presets through the owner's load step, with the
  // redraw control as requester. The file and the current preset index stay; 0 when nothing
  // was applied, else the size of the pool blended from (BlendRandomPresets).
  int32_t LoadRandomPreset()
  {
    RXmlItem tree;
    if (ReadPresetFile(GetPresetFilePath(), tree) != RPresetFileState::Read)
      return 0;
    RXmlItem blend;
    int32_t pool = 0;
    try
    {
      pool = BlendRandomPresets(tree, blend);
    }
    catch (const RException&)
    {
      return 0;  // a damaged compressed preset was drawn
    }
    if (pool == 0 || !CallLoad(blend, redrawControl))
      return 0;
    AnnouncePresetTaken();
    return pool;
  }

  // Applies the preset step positions on from the current one, wrapping at both ends, and
  // makes it current. False when the file can't be read or holds no preset.
  bool LoadNextPreset(RControl* control, int32_t step)
  {
    RXmlItem tree;
    RPresetList list;
    if (!ReadPresets(tree, list) || list.GetCount() == 0)
      return false;
    ApplyAt(list, StepPresetPosition(currentPresetIndex, step, list.GetCount()), control);
    return true;
  }

  // Applies one preset drawn from all presets of the file and makes it current.
  bool LoadRandomSinglePreset(RControl* control)
  {
    RXmlItem tree;
    RPresetList list;
    if (!ReadPresets(tree, list) || list.GetCount() == 0)
      return false;
    ApplyAt(list, DrawPresetPosition(list.GetCount()), control);
    return true;
  }

  // Puts "Random" into the parent's caption bar; a click runs LoadRandomPreset.
  void CreateRandomButton(RControl* parent)
  {
    RCaptionButton* button = AddAnchoredCaptionButton(
        parent, "Random", RSharedContentData(Translate(RString("Random"), RString()), 24),
        "<name>Random button</name> generates random settings using existing presets.");
    button->OnItem.AddHandler(this, &RPresetManagerT::OnRandomClick);
    button->SetFlags(RCaptionButton::FlagGap, true);
  }

  // Adds "presetbutton" and, in the full row, "presetprevious" and "presetnext" to the
  // control's caption bar; the last one ends the group. The presets button opens the preset
  // window (with Ctrl: loads a random preset), or in menu mode the preset menu.
  RCaptionButton* CreatePresetButtons(RControl* control, bool fullRow, bool menuMode)
  {
    const RSharedContentData content = fullRow ? RSharedContentData(Translate(RString("Presets"), RString()), StdIconProcess, 1)
                                               : RSharedContentData(StdIconProcess, 0);
    RCaptionButton* presets = AddAnchoredCaptionButton(
        control, "presetbutton", content,
        "<name>Presets button</name> displays a window where you can load and manage available presets. "
        "Hold <control>Ctrl</control> to load a random preset instead.");
    presets->OnItem.AddHandler(this, menuMode ? &RPresetManagerT::OnPresetButtonMenuClick
                                              : &RPresetManagerT::OnPresetButtonClick);
    RCaptionButton* last = presets;
    if (fullRow)
    {
      AddAnchoredCaptionButton(control, "presetprevious", RSharedContentData(StdIconLeft, 0),
                               "<name><img icon=left> button</name> loads previous preset.")
          ->OnItem.AddHandler(this, &RPresetManagerT::OnPreviousClick);
      last = AddAnchoredCaptionButton(control, "presetnext", RSharedContentData(StdIconRight, 0),
                                      "<name><img icon=right> button</name> loads next preset.");
      last->OnItem.AddHandler(this, &RPresetManagerT::OnNextClick);
    }
    last->SetFlags(RCaptionButton::FlagGap, true);
    return presets;
  }

  // The popup menu of the top-level presets with "Add", "Edit" and "Close": a preset is
  // applied (the current index stays), "Add" stores a new one. True when the caller is to
  // open the preset window: "Edit", or no readable file.
  bool ShowPresetMenu(RControl* anchor, const RString& editDescription, const RString& closeDescription)
  {
    RXmlItem tree;
    if (ReadPresetFile(GetPresetFilePath(), tree) != RPresetFileState::Read)
      return true;
    RPresetList listed;
    const int32_t chosen = RunPresetMenu(
        tree, anchor, [this, anchor](RXmlItem& preset, RSharedContentData& entry) { CreatePresetIcon(preset, entry, anchor); },
        editDescription, closeDescription, listed);
    if (chosen == PresetMenuEdit)
      return true;
    if (chosen == PresetMenuAdd)
    {
      if (presetAdder)
        presetAdder(anchor);
      else
        RunReported(anchor, [this] { AddPreset(); });
    }
    else if (chosen >= 0 && chosen < listed.GetCount())
      ApplyPreset(*listed[chosen], anchor);
    return false;
  }

  // Set in place of the family's preset window and of the menu's "Add" by an owner with its own.
  std::function<void(RControl* anchor)> presetWindowOpener;
  std::function<void(RControl* anchor)> presetAdder;


  // Stores the owner's settings as a new preset at the end of the default folder, asking no
  // window; nothing is written when the owner declines. A file that exists but cannot be read
  // is left as it is and reported by RException, before the owner is asked.
  void AddPreset()
  {
    RAddPresetToFile(*this);
  }

  // Opens the preset window owned by the anchor's window; one opened before is replaced.
  PresetWindow* ShowPresetWindow(RControl* anchor)
  {
    if (presetWindowOpener)
    {
      presetWindowOpener(anchor);
      return nullptr;
    }
    return RShowPresetWindow(*this, presetWindow, ownsWindow, anchor, OnlineExchangeAddress, OnlineExchangeInterval);
  }

  bool ApplyPresetElement(RXmlItem& element, RControl* control) override { return ApplyPreset(element, control); }
  bool StorePresetElement(RXmlItem& element, int32_t count, RControl* parent, bool keepName) override
  {
    return CallStore(element, count, parent, keepName);
  }
  bool CreatePresetContent(RXmlItem& element, RSharedContentData& content, RControl* control) override
  {
    return CreatePresetIcon(element, content, control);
  }

  T* owner = nullptr;
  RControl* redrawControl = nullptr;
  RString OnlineExchangeAddress;
  int32_t OnlineExchangeInterval = 7;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> presetChanged;
  RObject* presetWindow = nullptr;
  bool ownsWindow = true;

  // The list or menu content of a preset; false leaves it out.
  bool CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return RPresetOwnerOperations<T>::CreateIcon(*owner, element, content, control);
  }

  // The caption buttons' handlers: the anchor is the control whose caption bar holds them.
  // A damaged preset is reported in a message box. [GUI thread]
  int32_t OnPresetButtonClick(ROnItemParams<RCaptionButton*>* params)
  {
    RControl* anchor = RAnchoredCaptionButton::AnchorOf(params->item);
    RunReported(anchor, [&] {
      if (IsCtrlHeld(anchor))
        LoadRandomSinglePreset(anchor);
      else
        ShowPresetWindow(anchor);
    });
    return 0;
  }
  int32_t OnPresetButtonMenuClick(ROnItemParams<RCaptionButton*>* params)
  {
    RControl* anchor = RAnchoredCaptionButton::AnchorOf(params->item);
    RunReported(anchor, [&] {
      if (ShowPresetMenu(anchor, Translate(RString("Shows a preset editor providing additional features."), RString()),
                         Translate(RString("Closes this menu."), RString())))
        ShowPresetWindow(anchor);
    });
    return 0;
  }
  int32_t OnPreviousClick(ROnItemParams<RCaptionButton*>* params) { return StepFromButton(params, -1); }
  int32_t OnNextClick(ROnItemParams<RCaptionButton*>* params) { return StepFromButton(params, 1); }
  int32_t OnRandomClick(ROnItemParams<RCaptionButton*>* params)
  {
    RunReported(RAnchoredCaptionButton::AnchorOf(params->item), [this] { LoadRandomPreset(); });
    return 0;
  }

protected:
  int32_t StepFromButton(ROnItemParams<RCaptionButton*>* params, int32_t step)
  {
    RControl* anchor = RAnchoredCaptionButton::AnchorOf(params->item);
    bool loaded = false;
    RunReported(anchor, [&] { loaded = LoadNextPreset(anchor, step); });
    return loaded ? 1 : 0;
  }

  // Makes the position current even when the owner refuses the preset or it is damaged.
  void ApplyAt(RPresetList& list, int32_t index, RControl* control)
  {
    currentPresetIndex = index;
    ApplyPreset(*list[index], control);
  }

  void AnnouncePresetTaken()
  {
    REventTarget* sender = this;
    if constexpr (std::is_base_of_v<REventTarget, T>)
      sender = owner;
    presetChanged.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, sender});
    RedrawControl(redrawControl);
  }

  bool CallLoad(RXmlItem& element, RControl* control)
  {
    return RPresetOwnerOperations<T>::Load(*owner, element, control);
  }
  bool CallStore(RXmlItem& element, int32_t count, RControl* parent, bool keepName)
  {
    return RPresetOwnerOperations<T>::Store(*owner, element, count, parent, keepName);
  }
};
