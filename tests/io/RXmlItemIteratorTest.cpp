#include <gtest/gtest.h>

#include <string>

#include "io/RXmlItem.h"
#include "io/RXmlItemIterator.h"
#include "tests/io/XmlTestSupport.h"

namespace
{
const char* kNotInitialized = "XML item iterator has not been initialized.";

void AddChildren(RXmlItem& parent, std::initializer_list<const char*> names)
{
  for (const char* name : names)
    AddChild(parent, name);
}

// The names a child iterator returns, each with its position.
template <class Step>
std::string Walk(RXmlItemIterator& iterator, Step step)
{
  std::string names;
  while (RXmlItem* item = step(iterator))
    names.append(Utf8(item->name)).append("@").append(std::to_string(iterator.position)).append(",");
  return names;
}
}

TEST(RXmlItemIteratorTest, ChildIteratorMatchesWholeNamesOrPrefixes)
{
  struct Case
  {
    std::initializer_list<const char*> children;
    const char* name;
    bool prefix;
    const char* walk;
  };
  const Case cases[] = {
    {{"a", "B", "b", "c"}, "b", false, "B@1,b@2,"},
    {{}, "x", false, ""},
    {{"res", "re", "resource", "x"}, "res", true, "res@0,resource@2,"},
    {{"resourceMultiBand", "xresource", "ResourceEq"}, "resource", true, "resourceMultiBand@0,ResourceEq@2,"},
    {{"band", "bandx"}, "band", false, "band@0,"},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    AddChildren(item, c.children);
    RXmlItemIterator iterator;
    iterator.Init(&item, c.name);
    EXPECT_EQ(ThrownMessage([&] { iterator.GetCurrent(); }), kNotInitialized);
    const std::string walk = c.prefix ? Walk(iterator, [](RXmlItemIterator& i) { return i.NextWithPrefix(); })
                                      : Walk(iterator, [](RXmlItemIterator& i) { return i.Next(); });
    EXPECT_EQ(walk, c.walk) << c.name;
    EXPECT_EQ(iterator.position, static_cast<int32_t>(c.children.size()));
    EXPECT_EQ(iterator.Next(), nullptr);
    EXPECT_EQ(ThrownMessage([&] { iterator.GetCurrent(); }), kNotInitialized);
  }
}

TEST(RXmlItemIteratorTest, StayFlagRevisitsTheCurrentPosition)
{
  RXmlItem item;
  AddChildren(item, {"p", "q", "p"});
  RXmlItemIterator iterator(&item, "p");
  RXmlItem* first = iterator.Next();
  EXPECT_EQ(iterator.GetCurrent(), first);
  // A user that deletes the current child asks to examine its index again.
  first->Delete();
  iterator.stay = true;
  RXmlItem* next = iterator.Next();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(iterator.position, 1);
  EXPECT_FALSE(iterator.stay);
  EXPECT_EQ(iterator.Next(), nullptr);
}

TEST(RXmlItemIteratorTest, TreeWalkIsDepthFirstInDocumentOrder)
{
  RXmlItem root;
  RXmlItem* a = AddChild(root, "a");
  AddChildren(*a, {"a1", "a2"});
  AddChild(*a->GetSubItem(1), "a21");
  AddChild(root, "b");
  RXmlItemTreeIterator iterator;
  iterator.Init(&root);
  EXPECT_EQ(iterator.GetCurrent(), &root);
  std::string names;
  while (RXmlItem* item = iterator.Next())
    names.append(Utf8(item->name)).append(",");
  EXPECT_EQ(names, "a,a1,a2,a21,b,");
  EXPECT_EQ(ThrownMessage([&] { iterator.GetCurrent(); }), kNotInitialized);
  EXPECT_EQ(iterator.Next(), nullptr);

  RXmlItem lone;
  iterator.Init(&lone);
  EXPECT_EQ(iterator.Next(), nullptr);
}

TEST(RXmlItemIteratorTest, TreeWalkContinuesAfterRemovals)
{
  // Remove every item whose name starts with 'x', entered or not, at any depth.
  struct Case
  {
    const char* document;
    const char* visited;
    const char* left;
  };
  const Case cases[] = {
    {"<r><x k=\"1\"><c/></x><b/></r>", "x,b,", "r (b;)"},
    {"<r><x/><b/></r>", "x,b,", "r (b;)"},
    {"<r><x/></r>", "x,", "r"},
    {"<r><a><x/></a><x k=\"1\"/><x/><b/></r>", "a,x,x,x,b,", "r (a;b;)"},
    {"<r><a k=\"1\"><b/><x/></a><c/></r>", "a,b,x,c,", "r (a k=[1] (b;);c;)"},
  };
  for (const Case& c : cases)
  {
    RXmlItem root;
    ASSERT_TRUE(LoadText(root, c.document));
    RXmlItemTreeIterator iterator(&root);
    std::string visited;
    while (RXmlItem* item = iterator.Next())
    {
      visited.append(Utf8(item->name)).append(",");
      if (item->name.At(0) == u'x')
      {
        iterator.removed = true;
        item->Delete();
      }
    }
    EXPECT_EQ(visited, c.visited) << c.document;
    EXPECT_EQ(Dump(root), c.left) << c.document;
    ExpectLinked(root);
  }
}
