/*
 * Binds a preset manager to an envelope graph and drives it against an XML file that holds two
 * presets. The fixture prepares the folder and the binding but writes no file, so a test calls
 * WriteFile before it loads, overwrites or reads presets. What a load or a store did is then read
 * back from the graph, from a second graph, or from the icon value.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "controls/ControlTestSupport.h"
#include "foundation/REventProcessor.h"
#include "graphs/envelope/REnvelopeGraph.h"
#include "io/RFile.h"
#include "presets/REnvelopePresetManager.h"
#include "tests/presets/PresetTestSupport.h"
#include "values/RSharedContentData.h"

// The envelope presets in their file: loading one into a graph, storing over one, and icons
// only for presets of the graph's ranges.
namespace
{
class REnvelopePresetManagerTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    folder = RFile::GetSystemPath(RFile::kUserData);
    std::filesystem::create_directories(Utf8(folder));
    manager.Setup(&graph, nullptr);
  }
  void TearDown() override
  {
    // Notifications still queued are delivered here, while the graph and the manager are alive:
    // the fixture's members are destroyed only after TearDown.
    REventProcessor::Global().DispatchEvents();
    TempHomeTest::TearDown();
  }
  // A preset file of two presets: a ramp over the unit ranges and one over 0..2.
  void WriteFile()
  {
    RXmlItem tree;
    tree.name = "renvelopepresets";
    REnvelopeGraph maker;
    maker.GetEnvelope()->AddEndPoints(0.0, 1.0);
    RXmlItem* ramp = AddChild(tree, "preset");
    ramp->SetAttribute("name", RString("Ramp"));
    maker.StorePreset(*ramp, 0, nullptr, false);
    // Only MaxX changes between the two stores, from 1 to 2, so both presets hold the same two
    // points and differ in range alone.
    maker.GetEnvelope()->MaxX = 2.0;
    RXmlItem* wide = AddChild(tree, "preset");
    wide->SetAttribute("name", RString("Wide"));
    maker.StorePreset(*wide, 1, nullptr, false);
    WritePresetFile(RFile::FromSystemPath((std::filesystem::path(Utf8(folder)) / "renvelopepresets.xml").c_str()), tree);
  }

  RString folder;
  REnvelopeGraph graph;
  REnvelopeGraphPresetManager manager;
};

TEST_F(REnvelopePresetManagerTest, SetupNamesTheFamilyAndLoadingBringsThePoints)
{
  EXPECT_EQ(Utf8(manager.name), "renvelope");
  EXPECT_EQ(manager.owner, &graph);
  WriteFile();
  EXPECT_EQ(manager.GetPresetCount(), 2);
  RNotifyCounter changes;
  graph.EnvelopeChanged.AddHandler(&changes, &RNotifyCounter::OnNotify);
  // A preset of other ranges loads too; only its points come.
  for (int32_t index : {1, 0})
  {
    ASSERT_TRUE(manager.LoadPreset(nullptr, index));
    ASSERT_EQ(graph.GetEnvelope()->GetPointCount(), 2) << index;
    EXPECT_DOUBLE_EQ(graph.GetEnvelope()->GetPoint(1).y, 1.0) << index;
    // Also holds right after index 1, which was stored with a MaxX of 2: the graph keeps its own
    // range.
    EXPECT_DOUBLE_EQ(graph.GetEnvelope()->MaxX, 1.0) << index;
  }
  REventProcessor::Global().DispatchEvents();
  EXPECT_EQ(changes.count, 2);
}

TEST_F(REnvelopePresetManagerTest, OverwritingStoresTheGraphsEnvelope)
{
  WriteFile();
  // One point against the two of the stored ramp: the count of 1 read back below shows that the
  // envelope was replaced, not merged.
  graph.GetEnvelope()->AddPoint(REnvelopePoint(0.25, 0.75));
  manager.SetCurrentPresetIndex(0);
  ASSERT_TRUE(manager.OverwritePreset(nullptr));
  // A second graph and manager, so the point can only have come from the file.
  REnvelopeGraph reader;
  REnvelopeGraphPresetManager readerManager;
  readerManager.Setup(&reader, nullptr);
  ASSERT_TRUE(readerManager.LoadPreset(nullptr, 0));
  ASSERT_EQ(reader.GetEnvelope()->GetPointCount(), 1);
  EXPECT_DOUBLE_EQ(reader.GetEnvelope()->GetPoint(0).x, 0.25);
}

TEST_F(REnvelopePresetManagerTest, IconsOnlyForPresetsOfTheGraphsRanges)
{
  WriteFile();
  RXmlItem tree;
  RPresetList list;
  ASSERT_TRUE(manager.ReadPresets(tree, list));
  ASSERT_EQ(list.GetCount(), 2);
  RSharedContentData ramp(RString("Ramp"), 0), wide(RString("Wide"), 0);
  EXPECT_TRUE(manager.CreatePresetIcon(*list[0], ramp, nullptr));
  EXPECT_FALSE(manager.CreatePresetIcon(*list[1], wide, nullptr));
  EXPECT_NE(ramp->iconValue, 0u);
  EXPECT_EQ(wide->iconValue, 0u);
}

}  // namespace
