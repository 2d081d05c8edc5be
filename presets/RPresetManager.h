#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "foundation/REvent.h"
#include "foundation/REventProcessor.h"
#include "foundation/REventTarget.h"
#include "foundation/RString.h"
#include "io/RXmlItem.h"
#include "presets/RPresetFile.h"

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
  // then stays as a backup beside itself (".bak", ".1.bak", ...).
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
// Builds the preset window, deletes the one in the slot when owned, keeps and shows the new
// one. [user-interface thread]
RPresetWindow* RShowPresetWindow(RPresetManagerBase& manager, RObject*& slot, bool owned, RControl* anchor);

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
    {
      REventTarget* sender = this;
      if constexpr (std::is_base_of_v<REventTarget, T>)
        sender = owner;
      presetChanged.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, sender});
      RedrawControl(redrawControl);
    }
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
    return RShowPresetWindow(*this, presetWindow, ownsWindow, anchor);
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

protected:
  bool CallLoad(RXmlItem& element, RControl* control)
  {
    return RPresetOwnerOperations<T>::Load(*owner, element, control);
  }
  bool CallStore(RXmlItem& element, int32_t count, RControl* parent, bool keepName)
  {
    return RPresetOwnerOperations<T>::Store(*owner, element, count, parent, keepName);
  }
};
