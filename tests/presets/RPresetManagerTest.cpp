/*
 * Runs a preset manager against real files in a temporary user data folder, covering loads,
 * overwrites, merges of an older file, locking between threads and processes, and ownership of a
 * window. A typical test writes XML to the path that follows from the manager's name, calls the
 * manager, then reads the file back or looks at what the fake owner recorded. The fixture has to
 * create the folder and set owner and name before a test body runs. Indexes follow the collected
 * order, in which a folder's own presets come before those of its subfolders.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/REventProcessor.h"
#include "foundation/RException.h"
#include "io/RFile.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetManager.h"
#include "tests/presets/PresetTestSupport.h"
#include "values/RSharedContentData.h"
#include "values/RStoreContext.h"

namespace
{
// Takes and gives its settings as attribute "v" and a child "c"; names nothing itself.
struct FakeOwner
{
  // Records the preset as "name:v", with "-" for a missing name, and does so even when accept
  // makes it refuse. Tests can thus see what was offered apart from whether it was taken.
  bool LoadPreset(RXmlItem& element, RControl*)
  {
    loaded = Utf8(element.GetAttribute("name", RString("-"))) + ":" + Utf8(element.GetAttribute("v", RString()));
    return accept;
  }
  // Adds a child "c" without looking for an old one. If the manager did not clear the children
  // first, an overwritten preset would end up with two.
  void StorePreset(RXmlItem& element, int32_t count, RControl*, bool keepName)
  {
    element.SetAttribute("v", settings);
    AddChild(element, "c")->value = settings;
    storedCount = count;
    storedKeepingName = keepName;
  }
  bool CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }

  std::string loaded;
  RString settings = "new";
  bool accept = true;
  int32_t storedCount = -1;
  bool storedKeepingName = false;
};

// An owner whose LoadPreset has no result.
struct SilentOwner
{
  // With no result to return, it cannot refuse a preset; the manager counts each one as taken.
  void LoadPreset(RXmlItem& element, RControl*) { loaded = Utf8(element.GetAttribute("name", RString())); }
  void StorePreset(RXmlItem&, int32_t, RControl*, bool) {}
  bool CreatePresetIcon(RXmlItem&, RSharedContentData&, RControl*) { return false; }
  std::string loaded;
};

struct Listener : REventTarget
{
  // Does nothing, because the tests compare the number of posted events, not of handler calls.
  int32_t OnPresetChanged(ROnNotifyParams*) { return 0; }
};

class RPresetManagerTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    folder = RFile::GetSystemPath(RFile::kUserData);
    std::filesystem::create_directories(Utf8(folder));
    manager.owner = &owner;
    // The name goes in front of "presets.xml", which makes the file RTestpresets.xml.
    manager.name = "RTest";
  }

  std::filesystem::path File() const { return std::filesystem::path(Utf8(folder)) / "RTestpresets.xml"; }
  // The older file has the same name but lies one folder above the current one.
  std::filesystem::path OlderFile() const { return std::filesystem::path(Utf8(folder)).parent_path() / "RTestpresets.xml"; }

  std::string Presets()
  {
    RXmlItem tree;
    RPresetList list;
    // An ASSERT would not compile here, since it returns without a value from a function that
    // returns a string.
    EXPECT_TRUE(manager.ReadPresets(tree, list));
    return PresetNames(list);
  }

  RString folder;
  FakeOwner owner;
  RPresetManagerT<FakeOwner> manager;
};

// Folder F comes first in the text, yet P has index 0 and Q index 1, because the root's own
// presets are listed before those in folders. The "keep" attribute is one that FakeOwner never
// writes.
const char* const kFile =
  "<RTestpresets><Directory Name=\"F\"><preset name=\"Q\" v=\"q\"/></Directory>"
  "<preset name=\"P\" v=\"p\" keep=\"k\"><c>p</c></preset></RTestpresets>";
}  // namespace

TEST_F(RPresetManagerTest, LoadByIndexFollowsThePresetOrderAndStaysInBounds)
{
  WriteTextFile(File(), kFile);
  Listener listener;
  manager.presetChanged.AddHandler(&listener, &Listener::OnPresetChanged);
  EXPECT_EQ(manager.GetPresetCount(), 2);
  struct Case
  {
    int32_t index;
    bool loaded;
    const char* owner;  // what the owner took
    int32_t current;
  };
  // The cases share one manager, so their order matters: index 0 is loaded second, and each
  // refused index after it must leave the current index at 0. With two presets, 2 is the first
  // index past the end.
  const Case cases[] = {{1, true, "Q:q", 1}, {0, true, "P:p", 0}, {2, false, "", 0},
                        {-1, false, "", 0},  {INT32_MAX, false, "", 0}, {INT32_MIN, false, "", 0}};
  for (const Case& c : cases)
  {
    owner.loaded.clear();
    const int32_t posted = manager.presetChanged.GetPostedCount();
    EXPECT_EQ(manager.LoadPreset(nullptr, c.index), c.loaded) << c.index;
    EXPECT_EQ(owner.loaded, c.owner) << c.index;
    EXPECT_EQ(manager.GetCurrentPresetIndex(), c.current) << c.index;
    EXPECT_EQ(manager.presetChanged.GetPostedCount() > posted, c.loaded) << c.index;
  }
  // Events still waiting are handled while the local listener exists, since its handler is
  // registered with the manager.
  REventProcessor::Global().DispatchEvents();
}

TEST_F(RPresetManagerTest, ApplyingExpandsCompressedPresetsAndPostsOnlyWhenTaken)
{
  RXmlItem preset;
  Parse(preset, "<preset name=\"Z\" v=\"z\"/>");
  RXmlItem compressed;
  // The preset is placed under a root because CompressPresets works on the presets below the
  // element it is given.
  compressed.name = "r";
  *AddChild(compressed, "preset") = preset;
  ASSERT_EQ(CompressPresets(compressed), 1);
  Listener listener;
  manager.presetChanged.AddHandler(&listener, &Listener::OnPresetChanged);
  for (bool accept : {true, false})
  {
    owner.accept = accept;
    const int32_t posted = manager.presetChanged.GetPostedCount();
    // The result is the owner's own answer, and an event is posted only when that answer is true.
    // The owner sees "Z:z" both times, so the preset is expanded before it is offered.
    EXPECT_EQ(manager.ApplyPreset(*compressed.GetSubItem(0), nullptr), accept);
    EXPECT_EQ(owner.loaded, "Z:z");
    EXPECT_EQ(manager.presetChanged.GetPostedCount() > posted, accept);
  }
  REventProcessor::Global().DispatchEvents();

  SilentOwner silent;
  RPresetManagerT<SilentOwner> other;
  other.owner = &silent;
  // An owner whose LoadPreset returns nothing counts as having accepted the preset.
  EXPECT_TRUE(other.ApplyPreset(preset, nullptr));
  EXPECT_EQ(silent.loaded, "Z");
}

TEST_F(RPresetManagerTest, OverwriteStoresOverTheCurrentPresetAndRoundTrips)
{
  // The second pass starts from compressed presets and uses other settings, so values left over
  // from the first pass cannot make it succeed.
  for (bool startCompressed : {false, true})
  {
    RXmlItem tree;
    Parse(tree, kFile);
    if (startCompressed)
    {
      ASSERT_EQ(CompressPresets(tree), 2);
    }
    WritePresetFile(RFile::FromSystemPath(File().c_str()), tree);
    manager.SetCurrentPresetIndex(0);
    owner.settings = startCompressed ? "second" : "first";
    ASSERT_TRUE(manager.OverwritePreset(nullptr));
    // The owner is given the number of presets in the file, here P and Q, not the index being
    // overwritten.
    EXPECT_EQ(owner.storedCount, 2);
    EXPECT_TRUE(owner.storedKeepingName);

    RXmlItem written;
    Parse(written, ReadTextFile(File()));
    RPresetList list;
    CollectPresets(&written, list);
    ASSERT_EQ(PresetNames(list), "P Q");
    // Q is written compressed as well, even when the file started out plain and only P was
    // overwritten.
    for (RXmlItem* preset : list)
      EXPECT_TRUE(preset->HasAttribute("compressed"));
    RXmlItem expanded;
    ExpandPreset(*list[0], expanded);
    // The old attribute the owner does not write stays on a plain preset; children are new.
    const std::string settings = Utf8(owner.settings);
    // From a plain preset "keep" survives, from a compressed one it does not. In both cases the
    // old child with "p" is gone and a single new "c" remains.
    EXPECT_EQ(Dump(expanded), startCompressed ? "preset name=[P] v=[" + settings + "] (c {" + settings + "};)"
                                              : "preset keep=[k] name=[P] v=[" + settings + "] (c {" + settings + "};)");
    ASSERT_TRUE(manager.LoadPreset(nullptr, 0));
    EXPECT_EQ(owner.loaded, "P:" + settings);
    // The neighbour still loads with its old value, so only the current preset was changed.
    ASSERT_TRUE(manager.LoadPreset(nullptr, 1));
    EXPECT_EQ(owner.loaded, "Q:q");
  }
}

TEST_F(RPresetManagerTest, MissingUnreadableOrOutOfRangeFilesAreLeftAlone)
{
  struct Case
  {
    const char* contents;  // null: no file
    int32_t current;
  };
  // The first four cases have no readable file. The last two have a good file with two presets but
  // a current index just past the end (2) or below the start (-1).
  const Case cases[] = {{nullptr, 0}, {"<RTestpresets><preset name=\"P\"", 0}, {"", 0},
                        {"\x78\xDA garbage", 0},  {kFile, 2}, {kFile, -1}};
  for (const Case& c : cases)
  {
    std::filesystem::remove(File());
    if (c.contents)
      WriteTextFile(File(), c.contents);
    manager.SetCurrentPresetIndex(c.current);
    owner.storedCount = -1;
    EXPECT_FALSE(manager.OverwritePreset(nullptr));
    EXPECT_EQ(owner.storedCount, -1);
    // Even a step that would add a preset never writes over a file it could not read.
    const bool readable = c.contents == kFile;
    EXPECT_EQ(manager.UpdatePresetFile(true, [](RXmlItem&, RPresetList&) { return false; }), false);
    if (c.contents)
      EXPECT_EQ(ReadTextFile(File()), c.contents);
    else
      EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(manager.GetPresetCount(), readable ? 2 : 0);
    // Fails only when a preset is loaded although the file could not be read; for kFile either
    // result passes.
    EXPECT_FALSE(manager.LoadPreset(nullptr, 0) && !readable);
  }
}

TEST_F(RPresetManagerTest, AnOlderFileIsMergedOnceACurrentFileExistsAndKeptAsBackup)
{
  const std::string older = "<old><preset name=\"p\" v=\"old\"/><preset name=\"New\" v=\"n\"/></old>";
  WriteTextFile(OlderFile(), older);
  EXPECT_EQ(manager.GetPresetCount(), 0);
  EXPECT_EQ(ReadTextFile(OlderFile()), older) << "no current file: the older one stays";

  WriteTextFile(File(), kFile);
  // Counting triggers the merge. Names are matched without regard to case, so the old "p" is taken
  // to be P and only New is added: P, Q and New make 3.
  EXPECT_EQ(manager.GetPresetCount(), 3);
  EXPECT_FALSE(std::filesystem::exists(OlderFile()));
  EXPECT_EQ(ReadTextFile(OlderFile().string() + ".bak"), older);
  // New is appended to the root and so is listed before Q, which lies in folder F.
  EXPECT_EQ(Presets(), "P New Q");
  RXmlItem tree;
  Parse(tree, ReadTextFile(File()));
  // Sub-item 2 is New, after F and P. A merged preset carries an ExchangeIndex of "0".
  EXPECT_EQ(tree.GetSubItem(2)->GetAttribute("ExchangeIndex", RString()), RString("0"));

  // An older file that adds nothing leaves the current file's bytes and still moves aside.
  const std::string current = ReadTextFile(File());
  // "new" equals the New merged above when case is ignored, so there is nothing to add.
  WriteTextFile(OlderFile(), "<old><preset name=\"new\"/></old>");
  EXPECT_EQ(manager.GetPresetCount(), 3);
  EXPECT_EQ(ReadTextFile(File()), current);
  EXPECT_FALSE(std::filesystem::exists(OlderFile()));
  EXPECT_EQ(ReadTextFile(OlderFile().string() + ".bak"), older) << "an earlier backup stays";
  EXPECT_EQ(ReadTextFile(OlderFile().string() + ".1.bak"), "<old><preset name=\"new\"/></old>");

  // Unnamed presets cannot be merged: the older file stays where it is.
  WriteTextFile(OlderFile(), "<old><preset v=\"1\"/></old>");
  EXPECT_EQ(manager.GetPresetCount(), 3);
  EXPECT_TRUE(std::filesystem::exists(OlderFile()));
  EXPECT_EQ(ReadTextFile(File()), current);

  // Of many older files only the newest three stay as backups.
  for (const char* name : {"a", "b", "c"})
  {
    WriteTextFile(OlderFile(), std::string("<old><preset name=\"") + name + "\"/></old>");
    manager.GetPresetCount();
  }
  EXPECT_EQ(ReadTextFile(OlderFile().string() + ".bak"), "<old><preset name=\"a\"/></old>");
  EXPECT_EQ(ReadTextFile(OlderFile().string() + ".1.bak"), "<old><preset name=\"b\"/></old>");
  EXPECT_EQ(ReadTextFile(OlderFile().string() + ".2.bak"), "<old><preset name=\"c\"/></old>");
  EXPECT_FALSE(std::filesystem::exists(OlderFile().string() + ".3.bak"));
}

TEST_F(RPresetManagerTest, TheStoredIndexLoadsOnlyWhenItIsAnIndex)
{
  // The whole text must be a number from -1 to 2147483647. One more than that, "-2", trailing
  // letters as in "12abc" and an empty or missing value all leave the index as it was.
  const std::pair<const char*, int32_t> cases[] = {
    {"5", 5},           {"-1", -1},       {"2147483647", 2147483647}, {nullptr, 9}, {"2147483648", 9},
    {"-2", 9},          {"abc", 9},       {"12abc", 9},              {"", 9},      {"99999999999999999999", 9},
    {"-9223372036854775808", 9},
  };
  for (const auto& [text, expected] : cases)
  {
    // 9 does not occur among the stored values, so finding it afterwards means the stored text was
    // ignored.
    manager.SetCurrentPresetIndex(9);
    RXmlItem item;
    if (text)
      item.SetAttribute("CurrentPresetIndex", text);
    // The first member selects the direction: false reads the index from the item, true further
    // down writes it.
    RStoreContext load{false, &item};
    manager.ExchangeCurrentPresetIndex(load);
    EXPECT_EQ(manager.GetCurrentPresetIndex(), expected) << (text ? text : "none");
  }
  RXmlItem stored;
  manager.SetCurrentPresetIndex(42);
  RStoreContext store{true, &stored};
  manager.ExchangeCurrentPresetIndex(store);
  EXPECT_EQ(stored.GetAttribute("CurrentPresetIndex", RString()), RString("42"));
}

namespace
{
// Adds one named preset by read-modify-write of the whole file; false when that failed.
bool AddNamed(RPresetManagerBase& manager, char writer, int writerIndex, int presetIndex)
{
  // The writer's letter, its number and the preset's number make each name unique, as in "t0-12".
  // The longest possible name takes 25 bytes with its terminator, so 32 are enough.
  char name[32];
  std::snprintf(name, sizeof name, "%c%d-%d", writer, writerIndex, presetIndex);
  try
  {
    // Returning true tells the manager that the tree has changed and must be written.
    return manager.UpdatePresetFile(true, [&name](RXmlItem& tree, RPresetList&) {
      AddChild(tree, "preset")->SetAttribute("name", RString(name));
      return true;
    });
  }
  catch (const RException&)
  {
    // The exception must not leave this function: in a thread it would end the whole program, and
    // in a forked child it would miss the exit status.
    return false;
  }
}
}  // namespace

TEST_F(RPresetManagerTest, ConcurrentWritersLoseNoPreset)
{
  constexpr int kEach = 25;
  // Two threads, each with its own manager of the family, as two windows would be.
  std::atomic<int> failures{0};
  {
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
      writers.emplace_back([w, &failures] {
        // It has no owner, as adding through UpdatePresetFile does not need one here.
        RPresetManagerT<FakeOwner> own;
        own.name = "RTest";
        for (int i = 0; i < kEach; ++i)
          if (!AddNamed(own, 't', w, i))
            ++failures;
      });
    for (std::thread& writer : writers)
      writer.join();
  }
  EXPECT_EQ(failures.load(), 0);
  // No file exists at the start, so the first update creates it. An update based on an outdated
  // read would drop another writer's preset and leave fewer than 50.
  EXPECT_EQ(manager.GetPresetCount(), 2 * kEach);
  // Two processes, as two plug-in instances in two hosts would be.
  std::vector<pid_t> children;
  // The threads are joined before the fork. A child has only the thread that forked, so a mutex
  // held by another thread would stay locked in it for good.
  for (int p = 0; p < 2; ++p)
  {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must end inside this block. Going on, it would run the rest of the test and the
    // fixture's cleanup of the folder that the parent still uses.
    if (child == 0)
    {
      bool all = true;
      // AddNamed stands before "&& all", so an earlier failure does not skip the remaining
      // additions.
      for (int i = 0; i < kEach; ++i)
        all = AddNamed(manager, 'p', p, i) && all;
      ::_exit(all ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children)
  {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended normally, so that is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 50 presets from the threads and 50 from the processes.
  EXPECT_EQ(manager.GetPresetCount(), 4 * kEach);
  EXPECT_FALSE(std::filesystem::exists(File().string() + ".lock")) << "the last writer removes its lock";
}

// A file of the lock's name that no lock made (the user's own) is never removed, and a bank
// reached through a link takes the lock of the file the link names.
TEST_F(RPresetManagerTest, TheBanksLockLeavesAUsersFileOfItsNameAndFollowsLinks)
{
  WriteTextFile(File(), kFile);
  const std::string users = File().string() + ".lock";
  WriteTextFile(users, "the user's own notes");
  {
    // The lock is obtained even though a file it did not make already has the lock file's name.
    RPresetFileLock lock(RFile::FromSystemPath(File().c_str()));
    EXPECT_TRUE(lock.IsHeld());
  }
  EXPECT_EQ(ReadTextFile(users), "the user's own notes");
  // With the user's file gone, the lock below makes its own, and the last check can expect it to
  // be removed.
  std::filesystem::remove(users);

  const std::filesystem::path link = File().parent_path() / "linked-presets.xml";
  // The target is a bare file name, which resolves relative to the folder of the link.
  std::filesystem::create_symlink(File().filename(), link);
  // Held through a pointer so that it can be released in the middle of the test.
  auto held = std::make_unique<RPresetFileLock>(RFile::FromSystemPath(File().c_str()));
  // Must stop the test before the thread starts, because destroying a thread that was not joined
  // ends the program.
  ASSERT_TRUE(held->IsHeld());
  // A second locker through the link waits for the first.
  std::atomic<bool> got{false};
  std::thread other([&] {
    RPresetFileLock through(RFile::FromSystemPath(link.c_str()));
    got = through.IsHeld();
  });
  // Gives the other thread time to reach the lock. On a slow machine the check below could pass
  // too early, but it cannot fail wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(got.load()) << "the link's path took a lock of its own";
  EXPECT_FALSE(std::filesystem::exists(link.string() + ".lock"));
  // Has to come before the join: the other thread waits for this lock, and joining first would
  // block forever.
  held.reset();
  other.join();
  EXPECT_TRUE(got.load());
  EXPECT_FALSE(std::filesystem::exists(users)) << "the lock removes the file it made";
}

TEST_F(RPresetManagerTest, AWriteProtectedFileIsNeverReplacedAndTheUserIsTold)
{
  WriteTextFile(File(), kFile);
  // Checked by its mode, so the test holds for root too.
  std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  try
  {
    manager.AddPreset();
    ADD_FAILURE() << "added to a write-protected file";
  }
  catch (const RException& e)
  {
    // The message ends with the system's own text for the error, after the path and the hint.
    EXPECT_EQ(Utf8(e.GetMessage()), "File \"" + File().string() +
                                        "\" could not be created. Make sure there is no write-protected file already "
                                        "existing. Permission denied");
  }
  EXPECT_EQ(ReadTextFile(File()), kFile);
  // The refused write must not leave a temporary file beside the preset file either.
  EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

TEST(RPresetManagerWindowTest, AnOwnedWindowGoesWithTheManager)
{
  // The flag lies outside the window, so it can still be read after the window has been deleted.
  struct Window : RObject
  {
    explicit Window(bool* gone) : gone(gone) {}
    ~Window() override { *gone = true; }
    bool* gone;
  };
  for (bool owns : {true, false})
  {
    bool gone = false;
    Window* window = new Window(&gone);
    {
      RPresetManagerT<FakeOwner> manager;
      EXPECT_EQ(manager.OnlineExchangeInterval, 7);
      // Without a name set, only the common ending of the file name is left.
      EXPECT_EQ(manager.GetFileName(), RString("presets.xml"));
      manager.presetWindow = window;
      manager.ownsWindow = owns;
    }
    EXPECT_EQ(gone, owns);
    // A window the manager does not own is still alive and must be deleted here; deleting an owned
    // one would free it twice.
    if (!owns)
      delete window;
  }
}
