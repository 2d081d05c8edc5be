/*
 * Provides the building blocks of the preset buttons and menus. A caption button carries its
 * control, which a click handler gets back through AnchorOf and can pass to RunPresetMenu as the
 * anchor. The menu's answer is either an index into the listed presets or one of the fixed
 * identifiers, and RunReported turns a command's RException into an error box.
 */
#include "presets/RPresetControls.h"

#include "controls/menu/RMenu.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"
#include "windowing/events/RSystemEvent.h"

RAnchoredCaptionButton::RAnchoredCaptionButton(const RString& identifier, const RSharedContentData& content,
                                               RControl* anchor)
    : RCaptionButton(identifier, content, false, RBinding<uint8_t>(uint8_t(0))), anchor(anchor)
{
}

// A null button or a caption button of another class gives null.
RControl* RAnchoredCaptionButton::AnchorOf(RCaptionButton* button)
{
  auto* anchored = dynamic_cast<RAnchoredCaptionButton*>(button);
  return anchored ? anchored->anchor : nullptr;
}

RAnchoredCaptionButton* AddAnchoredCaptionButton(RControl* anchor, const char* identifier,
                                                 const RSharedContentData& content, const char* help)
{
  auto* button = new RAnchoredCaptionButton(RString(identifier), content, anchor);
  anchor->AddCaptionButton(button);
  button->SetHelp(Translate(RString(help), RString()));
  return button;
}

bool IsCtrlHeld(RControl* control)
{
  return control && (control->GetMouseKeyState() & RSystemEvent::Ctrl) != 0;
}

// Other exception types are not caught here and reach the caller.
void RunReported(RControl* owner, const std::function<void()>& command)
{
  try
  {
    command();
  }
  catch (const RException& error)
  {
    ShowErrorMessage(RSharedContentData(error.GetMessage(), 24), owner);
  }
}

int32_t RunPresetMenu(RXmlItem& tree, RControl* anchor,
                      const std::function<void(RXmlItem&, RSharedContentData&)>& content,
                      const RString& editDescription, const RString& closeDescription, RPresetList& listed)
{
  RMenu menu(nullptr, RString());
  for (RXmlItem* child : tree.GetSubItems())
  {
    // Identifiers count up with the list, so stopping at 100000 entries makes 99999 the last one
    // and keeps presets clear of the Edit and Add identifiers.
    if (listed.GetCount() >= PresetMenuEdit)
      break;
    // Skipped elements use up no identifier: with an empty list and the children preset, folder,
    // preset, the two presets get 0 and 1. The identifier is thus a position in listed, not among
    // the children.
    if (RString::CompareNoCase(child->name, RString("preset")) != 0)
      continue;
    RSharedContentData entry;
    content(*child, entry);
    // A plain name stands where the texts of "Add", "Edit" and "Close" stand, right of their
    // icons; its row still reads as the name.
    if (!entry->richText && !entry->object && entry->iconValue == 0 && !entry->text.IsEmpty())
    {
      auto* row = new RMenuItem(entry->text, -1, listed.GetCount());
      row->content.Edit().text = entry->text;
      menu.AddItem(row);
    }
    else
      menu.AddItem(new RMenuItem(entry, listed.GetCount()));
    // Added only after its menu item is made, because the count before adding is the preset's
    // identifier.
    listed.Add(child);
  }
  menu.AddItem(new RMenuItem(RString("Add"), editDescription, StdIconAdd, PresetMenuAdd));
  menu.AddItem(new RMenuItem(RString("Edit"), editDescription, StdIconProcess, PresetMenuEdit));
  menu.AddItem(new RMenuItem(RString("Close"), closeDescription, StdIconClose, PresetMenuClose));
  menu.ShowModal(anchor);
  return menu.GetChosenId();
}
