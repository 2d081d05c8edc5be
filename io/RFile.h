#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RSharedBuffer.h"
#include "foundation/RString.h"
#include "foundation/RStringList.h"
#include "io/RFileFilter.h"

// Path text operations. Paths use '/' between components and carry no trailing '/'
// (the root "/" excepted). None of them touches the file system except where stated.
// [any thread]
RString GetAbsolutePath(const RString& path);  // reads the current directory for relative paths
RString GetCurrentDirectoryPath();
RString CombinePath(const RString& folder, const RString& relative);
RString ExtractDirectory(const RString& path);
RString ExtractFileName(const RString& path);
RString ExtractExtension(const RString& path);
RString RemoveExtension(const RString& path);  // the file name without extension
RString AddExtension(const RString& name, const RString& extension);
RString SetExtension(const RString& path, const RString& extension);
RString ResolveRelativePath(const RString& file, const RString& relative);
// UTF-8 with everything outside the unreserved characters (A-Z a-z 0-9 - . _ ~) as %XX.
RString EncodeQueryText(const RString& text);
RString GetRelativePath(const RString& path, const RString& base);

bool FileExists(const RString& path);

using RFileFilterList = RList<RFileFilter, 2>;

// Receives each folder of a listing before it is entered; false skips it.
class RFileListProgress
{
public:
  virtual bool EnterFolder(const RString& path) = 0;

protected:
  ~RFileListProgress() = default;
};

// File-system operations; failures throw RException (code 0) whose message ends with the
// system's error text. [any thread; Execute with a working folder changes the process's
// current directory]
class RFile
{
public:
  // System folder kinds.
  enum PathKind : int32_t
  {
    kData = 0,
    kUserData = 1,
    kUser = 2,
    kDocuments = 3,
    kUserDocuments = 4,
    kProgramFiles = 5,
    kComponents = 6,
    kStartMenu = 7,
    kUserStartMenu = 8,
    kStartMenuPrograms = 9,
    kUserStartMenuPrograms = 10,
    kDesktop = 11,
    kUserDesktop = 12,
    kSystem = 13,
    kFonts = 14,
    kTemp = 15,
  };

  using WalkFunction = void (*)(const RString& path, void* user, bool isFolder);

  static RString GetSystemPath(int32_t kind);
  static const char* GetPathKindName(int32_t kind);  // null outside 0..15

  static bool DirectoryExists(const RString& path);
  static bool DirectoryAccessible(const RString& path);
  // The root "/" and the mount points a user browses (see io/RMountTable.h).
  static void GetDrives(RStringList& list);

  static void GetFileList(bool folders, bool files, const RString& relativeTo, const RString& path,
                          bool recursive, RStringList& list, const RFileFilterList* filter,
                          RFileListProgress* progress);
  static void WalkFolder(bool folders, bool files, const RString& path, const RString& prefix,
                         bool recursive, RStringList& list, const RFileFilterList* filter,
                         RFileListProgress* progress);
  // Post-order: files and folders inside first, the root last unless kept. Links are
  // reported as files and never entered.
  static void WalkTree(const RString& path, WalkFunction function, void* user, bool keepRoot);

  static void CreateDirectory(const RString& path);
  static void CreatePath(const RString& path);
  static void Rename(const RString& from, const RString& to);
  static void Delete(const RString& path);
  static void RemoveDirectory(const RString& path);
  static void DeleteDirectoryTree(const RString& path, bool keepRoot);

  // The path without its extension and dot (unchanged when it has none).
  static RString RemoveExtension(const RString& path);

  // Starts a program (searched in PATH) with an argument vector, never through a shell;
  // what cannot be started as a program is handed to the desktop's opener (xdg-open).
  // Returns the exit code when waiting, otherwise the started process's id (0 when the
  // opener took it).
  static int32_t Execute(const RString& file, const RStringList* arguments, const RString& workingFolder,
                         bool wait);
  // Opens an http, https or mailto address with the desktop's opener; other addresses are
  // refused. Never throws.
  static void ExecuteWWW(const RString& address);
  // A new mail to the address in the mail program, through the desktop's opener; throws
  // when no opener can be started.
  static void ExecuteMail(const RString& address, const RString& subject);

  // Conversions between framework paths and the system's names, lossless for any bytes: a
  // byte outside well-formed UTF-8 is kept as the unit U+DC00 + byte.
  static RSharedBuffer ToSystemPath(const RString& path);  // NUL-terminated
  static RString FromSystemPath(const char* name);
  // A name as shown to the user: each kept byte as U+FFFD, control characters as \n, \r,
  // \t or \xNN.
  static RString ShownName(const RString& name);
};

// Entry of a folder listing.
struct RDirectoryEntry
{
  RString name;
  bool isFolder = false;
  // A symbolic link; isFolder tells what it points to.
  bool isLink = false;
};

// Iterator over one folder; the empty path with folders set lists the drives (the root "/").
class RDirectoryLister
{
public:
  // Throws "Could not access path "{0}" to get file list." for an inaccessible folder.
  RDirectoryLister(const RString& path, bool folders, bool files, const RFileFilterList* filter);
  ~RDirectoryLister();
  RDirectoryLister(const RDirectoryLister&) = delete;
  RDirectoryLister& operator=(const RDirectoryLister&) = delete;

  bool Next(RDirectoryEntry& entry);
  bool Accepts(const RDirectoryEntry& entry) const;

private:
  void Close();

  RString m_path;
  bool m_folders;
  bool m_files;
  const RFileFilterList* m_filter;
  void* m_search = nullptr;  // DIR*
  RStringList m_drives;
  int32_t m_nextDrive = -1;
};

// True when the extension passes the filters (an empty list in a filter accepts all).
bool RFileFilterAccepts(const RFileFilterList& filter, const RString& extension);
