#pragma once

#include <gtest/gtest.h>

#include <string>

#include "io/RXmlItem.h"
#include "tests/io/FileTestSupport.h"
#include "tests/io/XmlTestSupport.h"

// A tree parsed from markup; a test that cannot parse its own input fails at once.
inline void Parse(RXmlItem& tree, const std::string& markup)
{
  ASSERT_TRUE(LoadText(tree, markup)) << markup;
}

// Names of the presets in a list, joined by spaces.
template <class List>
std::string PresetNames(const List& list)
{
  std::string names;
  for (RXmlItem* preset : list)
    names.append(names.empty() ? "" : " ").append(Utf8(preset->GetAttribute("name", RString("-"))));
  return names;
}
