#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "io/FileTestSupport.h"
#include "io/RFile.h"

namespace fs = std::filesystem;

namespace
{
struct Case2
{
  const char* a;
  const char* b;
  const char* expected;
};

struct Case1
{
  const char* path;
  const char* expected;
};

TEST(RFilePathText, CombinePath)
{
  const Case2 cases[] = {
    {"C:/a/b", "../c", "C:/a/c"},     {"C:/a/b", "../../c", "C:/c"}, {"C:", "x", "C:/x"},
    {"C:/a/", "/b", "C:/a/b"},        {"", "..", ".."},              {"..", "..", "../.."},
    {"a/..", "../x", "a/../../x"},   {"C:/a", "", "C:/a"},          {"/usr/lib", "../share", "/usr/share"},
    {"C:/a/b", "..", "C:/a/"},
  };
  for (const Case2& c : cases)
    EXPECT_EQ(CombinePath(RString(c.a), RString(c.b)), RString(c.expected)) << c.a << " + " << c.b;
}

TEST(RFilePathText, ExtractParts)
{
  struct Row
  {
    const char* path;
    const char* directory;
    const char* fileName;
    const char* extension;
    const char* withoutExtension;      // RemoveExtension
    const char* pathWithoutExtension;  // RFile::RemoveExtension
  };
  const Row rows[] = {
    {"C:/a/b.txt", "C:/a", "b.txt", "txt", "b", "C:/a/b"},
    {"C:\\x/y", "C:", "x/y", "", "x/y", "C:\\x/y"},
    {"C:/a\\b/c.txt", "C:/a", "b/c.txt", "txt", "b/c", "C:/a\\b/c"},
    {"name", "", "name", "", "name", "name"},
    {"C:/a.b/c", "C:/a.b", "c", "", "c", "C:/a.b/c"},
    {"C:/a/b.tar.gz", "C:/a", "b.tar.gz", "gz", "b.tar", "C:/a/b.tar"},
    {"C:\\x\\name.dll", "C:\\x", "name.dll", "dll", "name", "C:\\x\\name"},
    {"file.", "", "file.", "", "file", "file."},
    {"/x", "/", "x", "", "x", "/x"},
  };
  for (const Row& r : rows)
  {
    const RString path(r.path);
    EXPECT_EQ(ExtractDirectory(path), RString(r.directory)) << r.path;
    EXPECT_EQ(ExtractFileName(path), RString(r.fileName)) << r.path;
    EXPECT_EQ(ExtractExtension(path), RString(r.extension)) << r.path;
    EXPECT_EQ(RemoveExtension(path), RString(r.withoutExtension)) << r.path;
    EXPECT_EQ(RFile::RemoveExtension(path), RString(r.pathWithoutExtension)) << r.path;
  }
}

TEST(RFilePathText, AddSetAndRelative)
{
  const Case2 add[] = {{"a", "txt", "a.txt"}, {"a.txt", "bak", "a.txt.bak"}, {"a", "", "a."}};
  for (const Case2& c : add)
    EXPECT_EQ(AddExtension(RString(c.a), RString(c.b)), RString(c.expected));
  const Case2 set[] = {{"C:/a.b/c", "rrf", "C:/a.b/c.rrf"}, {"C:/a/c.dll", "rrf", "C:/a/c.rrf"},
                       {"/lib/Plug.so", "rrf", "/lib/Plug.rrf"}, {"x", "rrf", "x.rrf"}};
  for (const Case2& c : set)
    EXPECT_EQ(SetExtension(RString(c.a), RString(c.b)), RString(c.expected));
  const Case2 relative[] = {{"C:/a/b/c", "C:/a/d", "../b/c"}, {"C:/a/b/c", "D:/x", "C:/a/b/c"},
                            {"C:/a/b/c", "c:/A/B/C", ""},     {"/home/u/x", "/home/u", "x"},
                            {"/home/u", "/home/u/x/y", "../.."}};
  for (const Case2& c : relative)
    EXPECT_EQ(GetRelativePath(RString(c.a), RString(c.b)), RString(c.expected)) << c.a << " from " << c.b;
  EXPECT_EQ(ResolveRelativePath(RString("C:/a/b/file.xml"), RString("../c.png")), RString("C:/a/c.png"));
}

class RFileTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    previous = fs::current_path();
  }
  void TearDown() override
  {
    fs::current_path(previous);
    TempHomeTest::TearDown();
  }
  fs::path previous;
};

TEST_F(RFileTest, AbsolutePath)
{
  fs::create_directories(Path("x"));
  fs::current_path(Path("x"));
  const Case1 cases[] = {{"C:\\Data\\", "C:/Data"}, {"", ""}, {"/usr/lib/", "/usr/lib"}, {"/", "/"}};
  for (const Case1& c : cases)
    EXPECT_EQ(GetAbsolutePath(RString(c.path)), RString(c.expected)) << c.path;
  const RString current = GetCurrentDirectoryPath();
  EXPECT_EQ(current, PathText("x"));
  EXPECT_EQ(GetAbsolutePath(RString("a\\b")), current + RString("/a/b"));
}

TEST_F(RFileTest, SystemPathsFollowTheUserFolders)
{
  // Defaults below the home folder.
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserData), PathText(".local/share/Ostrevo"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUser), Home());
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserDocuments), PathText("Documents"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kDocuments), PathText("Documents"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserDesktop), PathText("Desktop"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kTemp), RString("/tmp"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kData), RString("/usr/local/share/Ostrevo"));

  // The XDG variables (a relative one is ignored) and xdg-user-dirs.
  ::setenv("XDG_DATA_HOME", (root / "data/").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "conf").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", "/opt/share:/usr/share", 1);
  ::setenv("TMPDIR", (root / "tmp/").c_str(), 1);
  ::setenv("XDG_DESKTOP_DIR", "relative/desk", 1);
  fs::create_directories(Path("conf"));
  WriteTextFile(Path("conf/user-dirs.dirs"), "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserData), PathText("data/Ostrevo"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserStartMenu), PathText("data/applications"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kData), RString("/opt/share/Ostrevo"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kTemp), PathText("tmp"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserDocuments), PathText("Docs"));
  EXPECT_EQ(RFile::GetSystemPath(RFile::kUserDesktop), PathText("Schreibtisch"));
  EXPECT_FALSE(fs::exists(Path("data/Ostrevo")));  // nothing is created

  for (int32_t kind = 0; kind <= RFile::kTemp; ++kind)
  {
    const RString path = RFile::GetSystemPath(kind);
    EXPECT_EQ(path.At(0), u'/') << RFile::GetPathKindName(kind);
    EXPECT_TRUE(path.GetLength() == 1 || path.At(path.GetLength() - 1) != u'/') << RFile::GetPathKindName(kind);
  }
  EXPECT_STREQ(RFile::GetPathKindName(1), "userdata");
  EXPECT_STREQ(RFile::GetPathKindName(15), "temp");

  ExpectRException([] { RFile::GetSystemPath(16); }, RString("Could not retrieve system path."));
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  ExpectRException([] { RFile::GetSystemPath(RFile::kUserData); }, RString("Could not retrieve system path."), true);
}

TEST_F(RFileTest, ExistenceTests)
{
  fs::create_directories(Path("folder"));
  WriteTextFile(Path("file.txt"), "x");
  struct Row
  {
    RString path;
    bool file;
    bool directory;
    bool accessible;
  };
  const Row rows[] = {
    {RString(), false, false, false},  // never the current folder
    {RString("Q:"), false, true, false},
    {PathText("folder"), true, true, true},
    {PathText("file.txt"), true, false, false},
    {PathText("missing"), false, false, false},
  };
  for (const Row& r : rows)
  {
    EXPECT_EQ(FileExists(r.path), r.file) << Utf8(r.path);
    EXPECT_EQ(RFile::DirectoryExists(r.path), r.directory) << Utf8(r.path);
    EXPECT_EQ(RFile::DirectoryAccessible(r.path), r.accessible) << Utf8(r.path);
  }
  // Changes to the empty path touch nothing, least of all the current folder.
  fs::current_path(Path("folder"));
  WriteTextFile(Path("folder/keep.txt"), "x");
  EXPECT_THROW(RFile::Delete(RString()), RException);
  EXPECT_THROW(RFile::RemoveDirectory(RString()), RException);
  EXPECT_THROW(RFile::DeleteDirectoryTree(RString(), true), RException);
  EXPECT_THROW(RFile::CreatePath(RString()), RException);
  EXPECT_TRUE(fs::exists(Path("folder/keep.txt")));
}

class RFileListTest : public RFileTest
{
protected:
  void SetUp() override
  {
    RFileTest::SetUp();
    for (const char* name : {"b.txt", "A.wav", "c.WAV", ".hidden", "..x", "sub/d.wav", "sub/deep/e.mp3"})
    {
      fs::create_directories(Path(std::string("list/") + name).parent_path());
      WriteTextFile(Path(std::string("list/") + name), name);
    }
    fs::create_directories(Path("list/Empty"));
  }

  static RStringList Names(std::initializer_list<const char*> names)
  {
    RStringList list;
    for (const char* n : names)
      list.Add(RString(n));
    return list;
  }

  static void ExpectList(const RStringList& got, const RStringList& expected)
  {
    ASSERT_EQ(got.GetCount(), expected.GetCount()) << Utf8(got.Join(RString(",")));
    for (int32_t i = 0; i < got.GetCount(); ++i)
      EXPECT_EQ(got[i], expected[i]) << i;
  }
};

TEST_F(RFileListTest, FlatListIsSortedWithoutCaseAndKeepsDotNames)
{
  RStringList list;
  RFile::GetFileList(true, true, PathText("list"), PathText("list"), false, list, nullptr, nullptr);
  ExpectList(list, Names({"..x", ".hidden", "A.wav", "b.txt", "c.WAV", "Empty", "sub"}));

  RStringList absolute;
  RFile::GetFileList(false, true, RString(), PathText("list"), false, absolute, nullptr, nullptr);
  ASSERT_EQ(absolute.GetCount(), 5);
  EXPECT_EQ(absolute[2], PathText("list/A.wav"));

  RStringList single;
  RFile::GetFileList(false, true, RString(), PathText("list/b.txt"), false, single, nullptr, nullptr);
  ASSERT_EQ(single.GetCount(), 1);
  EXPECT_EQ(single[0], PathText("list/b.txt"));
}

TEST(RFileSystemNames, AnyBytesSurviveTheRoundTripAndNoTwoNamesMeet)
{
  const std::string names[] = {
      "plain.rrf", "bad.rrf", "bad\xff.rrf", "bad\xfe.rrf", "caf\xc3\xa9", "caf\xe9", "\xc3", "\xc3(",
      "\xe2\x82", "\xed\xa0\x80",  // an encoded surrogate is no UTF-8
      "\xc0\xaf",                    // nor an overlong slash
      "\xef\xbb\xbfmark",          // a leading U+FEFF is part of the name
      "\xf0\x9f\x8e\xb5", "\xf4\x90\x80\x80", "\x80\x81\xbf",
  };
  std::vector<RString> seen;
  for (const std::string& name : names)
  {
    const RString text = RFile::FromSystemPath(name.c_str());
    const RSharedBuffer back = RFile::ToSystemPath(text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData())), name) << name;
    for (const RString& other : seen)
      EXPECT_NE(text, other) << name;
    seen.push_back(text);
  }
  EXPECT_EQ(Utf8(RFile::FromSystemPath("caf\xc3\xa9")), "caf\xc3\xa9");
  EXPECT_EQ(Utf8(RFile::ShownName(RFile::FromSystemPath("bad\xff.rrf"))), "bad\xef\xbf\xbd.rrf");
}

TEST_F(RFileListTest, ANameThatIsNoUTF8ListsAsItselfAndIsDeletedAlone)
{
  fs::create_directories(Path("odd"));
  WriteTextFile(Path("odd/bad.rrf"), "good");
  WriteTextFile(Path("odd/bad\xff.rrf"), "odd");
  RStringList list;
  RFile::GetFileList(false, true, RString(), PathText("odd"), false, list, nullptr, nullptr);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_NE(list[0], list[1]);
  const RString odd = list[0] == PathText("odd/bad.rrf") ? list[1] : list[0];
  RFile::Delete(odd);
  EXPECT_TRUE(fs::exists(Path("odd/bad.rrf")));
  EXPECT_FALSE(fs::exists(Path("odd/bad\xff.rrf")));
}

TEST_F(RFileListTest, FiltersAndRecursiveWalkOrder)
{
  RFileFilterList filters;
  auto* wav = new RFileFilter;
  wav->extensions.Add(RString("wav"));
  filters.Add(wav);

  RStringList list;
  RFile::GetFileList(false, true, PathText("list"), PathText("list"), false, list, &filters, nullptr);
  ExpectList(list, Names({"A.wav", "c.WAV"}));

  // Depth first, a folder's entry before its contents; no sorting.
  RStringList walk;
  RFile::GetFileList(true, true, PathText("list"), PathText("list"), true, walk, &filters, nullptr);
  int32_t sub = -1, d = -1, deep = -1;
  for (int32_t i = 0; i < walk.GetCount(); ++i)
  {
    if (walk[i] == RString("sub"))
      sub = i;
    if (walk[i] == RString("sub/d.wav"))
      d = i;
    if (walk[i] == RString("sub/deep"))
      deep = i;
    EXPECT_NE(walk[i], RString("sub/deep/e.mp3"));
  }
  EXPECT_EQ(walk.GetCount(), 6);
  EXPECT_TRUE(sub >= 0 && d > sub && deep > sub);

  // A filter without extensions accepts every file.
  auto* all = new RFileFilter;
  filters.Add(all);
  RStringList everything;
  RFile::GetFileList(false, true, PathText("list"), PathText("list"), false, everything, &filters, nullptr);
  EXPECT_EQ(everything.GetCount(), 5);

  // The progress object skips a folder.
  struct SkipSub : RFileListProgress
  {
    bool EnterFolder(const RString& path) override { return ExtractFileName(path) != RString("sub"); }
  } skip;
  RStringList skipped;
  RFile::GetFileList(false, true, PathText("list"), PathText("list"), true, skipped, nullptr, &skip);
  EXPECT_EQ(skipped.GetCount(), 5);
}

TEST_F(RFileListTest, DrivesAndInaccessibleFolders)
{
  RStringList drives;
  RFile::GetFileList(true, false, RString(), RString(), false, drives, nullptr, nullptr);
  ExpectList(drives, Names({"/"}));

  const RString missing = PathText("nothing");
  ExpectRException([&] { RDirectoryLister lister(missing, true, true, nullptr); },
                   RString("Could not access path \"") + missing + RString("\" to get file list."), true);
  RStringList none;
  RFile::GetFileList(true, true, RString(), missing, false, none, nullptr, nullptr);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(RFileTest, CreateRenameAndDelete)
{
  const RString deep = PathText("new/a/b");
  RFile::CreatePath(deep);
  EXPECT_TRUE(fs::is_directory(Path("new/a/b")));
  RFile::CreatePath(deep);  // nothing the second time

  WriteTextFile(Path("blocker"), "x");
  // The failing intermediate folder is the one named.
  ExpectRException([&] { RFile::CreatePath(PathText("blocker/sub")); },
                   RString("Could not create path \"") + PathText("blocker") + RString("\"."), true);

  const RString from = PathText("one.txt");
  const RString to = PathText("two.txt");
  WriteTextFile(Path("one.txt"), "1");
  RFile::Rename(from, from);
  RFile::Rename(from, to);
  EXPECT_EQ(ReadTextFile(Path("two.txt")), "1");
  WriteTextFile(Path("one.txt"), "again");
  ExpectRException([&] { RFile::Rename(from, to); },
                   RString("Could not rename file \"") + from + RString("\" to \"") + to + RString("\"."), true);
  EXPECT_EQ(ReadTextFile(Path("two.txt")), "1");  // an existing target is kept
  // Another spelling of an existing different file is not overwritten either.
  WriteTextFile(Path("Two.txt"), "other");
  ExpectRException([&] { RFile::Rename(PathText("Two.txt"), to); },
                   RString("Could not rename file \"") + PathText("Two.txt") + RString("\" to \"") + to +
                     RString("\"."),
                   true);
  RFile::Rename(PathText("Two.txt"), PathText("TWO.txt"));
  EXPECT_EQ(ReadTextFile(Path("TWO.txt")), "other");

  ::chmod(Path("two.txt").c_str(), 0444);
  RFile::Delete(to);  // read-only files go too
  EXPECT_FALSE(fs::exists(Path("two.txt")));
  ExpectRException([&] { RFile::Delete(to); }, RString("Could not delete file \"") + to + RString("\"."), true);
  try
  {
    RFile::Delete(to);
  }
  catch (const RException& e)
  {
    EXPECT_GT(e.GetMessage().GetLength(), RString("Could not delete file \"").GetLength() + to.GetLength() + 3)
      << "the system's text follows";
    EXPECT_EQ(e.GetCode(), 0);
  }
  ExpectRException([&] { RFile::RemoveDirectory(PathText("nope")); },
                   RString("Could not remove directory \"") + PathText("nope") + RString("\"."), true);
}

TEST_F(RFileTest, TreeDeleteStaysInsideTheTree)
{
  for (const char* name : {"tree/a.txt", "tree/sub/b.txt", "tree/sub/deeper/c.txt", "outside/keep.txt"})
  {
    fs::create_directories(Path(name).parent_path());
    WriteTextFile(Path(name), name);
  }
  fs::create_directory_symlink(Path("outside"), Path("tree/sub/link"));
  fs::create_symlink(Path("outside/keep.txt"), Path("tree/filelink"));

  std::vector<std::pair<std::string, bool>> visited;
  RFile::WalkTree(
    PathText("tree"),
    [](const RString& path, void* user, bool isFolder) {
      static_cast<std::vector<std::pair<std::string, bool>>*>(user)->emplace_back(Utf8(path), isFolder);
    },
    &visited, false);
  ASSERT_FALSE(visited.empty());
  EXPECT_EQ(visited.back(), std::make_pair(root.string() + "/tree", true));  // the root comes last
  auto position = [&](const std::string& relative) {
    for (size_t i = 0; i < visited.size(); ++i)
      if (visited[i].first == (root / relative).string())
        return int(i);
    return -1;
  };
  EXPECT_LT(position("tree/sub/deeper/c.txt"), position("tree/sub/deeper"));
  EXPECT_LT(position("tree/sub/deeper"), position("tree/sub"));
  EXPECT_GE(position("tree/sub/link"), 0);
  EXPECT_EQ(position("outside/keep.txt"), -1);
  EXPECT_EQ(position("tree/sub/link/keep.txt"), -1);

  RFile::DeleteDirectoryTree(PathText("tree"), true);
  EXPECT_TRUE(fs::is_directory(Path("tree")));
  EXPECT_TRUE(fs::is_empty(Path("tree")));
  EXPECT_EQ(ReadTextFile(Path("outside/keep.txt")), "outside/keep.txt");
  RFile::DeleteDirectoryTree(PathText("tree"), false);
  EXPECT_FALSE(fs::exists(Path("tree")));
  EXPECT_TRUE(fs::exists(Path("outside/keep.txt")));
}

class RFileExecuteTest : public RFileTest
{
protected:
  void SetUp() override
  {
    RFileTest::SetUp();
    fs::create_directories(Path("bin"));
    // A stand-in for the desktop's opener that records its arguments.
    WriteTextFile(Path("bin/xdg-open"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                          (root / "opened.tmp").string() + "\"\nmv \"" + (root / "opened.tmp").string() +
                                          "\" \"" + (root / "opened").string() + "\"\nexit 7\n");
    ::chmod(Path("bin/xdg-open").c_str(), 0755);
    ::setenv("PATH", (root.string() + "/bin:/usr/bin:/bin").c_str(), 1);
  }

  // What the opener received, once it has run; empty when it did not run in time.
  std::string Opened(int milliseconds = 5000)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!fs::exists(Path("opened")) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string text = ReadTextFile(Path("opened"));
    fs::remove(Path("opened"));
    return text;
  }
};

TEST_F(RFileExecuteTest, ProgramsGetAnArgumentVector)
{
  RStringList arguments;
  arguments.Add(RString("-c"));
  arguments.Add(RString("printf '%s' \"$0\" > out.txt; exit 3"));
  arguments.Add(RString("two words; $(not run)"));
  const RString before = GetCurrentDirectoryPath();
  EXPECT_EQ(RFile::Execute(RString("sh"), &arguments, Home(), true), 3);
  EXPECT_EQ(ReadTextFile(Path("out.txt")), "two words; $(not run)");
  // Only the child stands in the working folder; this process's stays.
  EXPECT_EQ(GetCurrentDirectoryPath(), before);
  EXPECT_NE(before, Home());

  // Relative names are found from the working folder, as the child sees them.
  fs::create_directories(Path("tools"));
  WriteTextFile(Path("tools/run.sh"), "#!/bin/sh\npwd > here.txt\nexit 5\n");
  ::chmod(Path("tools/run.sh").c_str(), 0755);
  EXPECT_EQ(RFile::Execute(RString("./run.sh"), nullptr, PathText("tools"), true), 5);
  EXPECT_EQ(ReadTextFile(Path("tools/here.txt")), Path("tools").string() + "\n");
  EXPECT_EQ(GetCurrentDirectoryPath(), before);
  // A working folder that is not there starts nothing.
  ExpectRException([&] { RFile::Execute(RString("sh"), &arguments, PathText("missing"), true); },
                   RString("Could not execute file \"sh\"."), true);

  const int32_t pid = RFile::Execute(RString("/bin/true"), nullptr, RString(), false);
  EXPECT_GT(pid, 0);
}

TEST_F(RFileExecuteTest, DocumentsGoToTheOpener)
{
  WriteTextFile(Path("song.wav"), "RIFF");
  EXPECT_EQ(RFile::Execute(PathText("song.wav"), nullptr, RString(), true), 7);
  EXPECT_EQ(Opened(), root.string() + "/song.wav\n");
  EXPECT_EQ(RFile::Execute(PathText("song.wav"), nullptr, RString(), false), 0);
  EXPECT_EQ(Opened(), root.string() + "/song.wav\n");

  ::setenv("PATH", (root / "nowhere").c_str(), 1);
  ExpectRException([&] { RFile::Execute(PathText("song.wav"), nullptr, RString(), true); },
                   RString("Could not execute file \"") + PathText("song.wav") + RString("\"."), true);
}

TEST_F(RFileExecuteTest, WebAndMailAddresses)
{
  const Case1 opened[] = {
    {"www.example.com", "http://www.example.com\n"},
    {"https://example.com/a?b=c d", "https://example.com/a?b=c d\n"},
    {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM\n"},
    {"mailto:someone@example.com", "mailto:someone@example.com\n"},
  };
  for (const Case1& c : opened)
  {
    RFile::ExecuteWWW(RString(c.path));
    EXPECT_EQ(Opened(), c.expected) << c.path;
  }
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "--help:x", ""})
  {
    RFile::ExecuteWWW(RString(refused));
    EXPECT_EQ(Opened(300), "") << refused;
  }
  RFile::ExecuteMail(RString("someone@example.com"), RString("Hello World & more"));
  EXPECT_EQ(Opened(), "mailto:someone@example.com?subject=Hello%20World%20%26%20more\n");
  RFile::ExecuteMail(RString("someone@example.com"), RString());
  EXPECT_EQ(Opened(), "mailto:someone@example.com\n");

  ::setenv("PATH", (root / "nowhere").c_str(), 1);
  RFile::ExecuteWWW(RString("example.com"));  // no opener: nothing happens, nothing thrown
  // A mail without an opener is the caller's to report.
  ExpectRException([&] { RFile::ExecuteMail(RString("someone@example.com"), RString()); },
                   RString("Could not execute file \"mailto:someone@example.com\"."), true);
}
}  // namespace
