#include "presets/RPresetExchange.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/button/RButton.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "foundation/RBackgroundWork.h"
#include "foundation/REvent.h"
#include "foundation/REventProcessor.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RDispatchStream.h"
#include "io/RFile.h"
#include "io/RHexaStream.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "io/RZLibStream.h"
#include "io/net/RHTTPStream.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetManager.h"
#include "windowing/win32/RWindows.h"

namespace
{
const char* const kPreset = "preset";
const char* const kFolder = "Directory";
const char* const kIndex = "ExchangeIndex";

RString& ExchangeServer()
{
  static RString server("www.ostrevo.com");
  return server;
}

bool IsNamed(const RXmlItem& item, const char* name)
{
  return RString::CompareNoCase(item.name, RString(name)) == 0;
}

[[noreturn]] void ThrowUnreachable()
{
  throw RException(RString(), Translate(RString("Could not access the preset exchange server."), RString()), 0);
}

[[noreturn]] void ThrowTooLarge()
{
  throw RException(RString(), Translate(RString("The reply of the preset exchange server is too large."), RString()),
                   RException::DataError);
}

bool HasZlibHeader(RMemoryStream& bytes)
{
  if (bytes.GetSize() < 2)
    return false;
  const uint8_t* data = bytes.GetData();
  return (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
}

// Reads through to a source, ending once the exchange's work was stopped: decoding,
// inflating and parsing a reply end with it.
class StoppableSource : public RDispatchStream
{
public:
  explicit StoppableSource(RStream& source) : RDispatchStream(&source) {}
  int32_t Read(void* buffer, int32_t size) override
  {
    RThrowIfBackgroundWorkStopped();
    return m_target->Read(buffer, size);
  }
};

// The document of some bytes as a tree within maxTreeBytes: inflated when they are a zlib
// stream, what is inflated charged to inflateRoom, else the bytes themselves. A stream that
// inflates beyond the room throws.
void ParseBounded(RMemoryStream& bytes, RXmlItem& tree, int64_t& inflateRoom, int64_t maxTreeBytes)
{
  bytes.Seek(0, RStream::kFromStart);
  if (HasZlibHeader(bytes))
  {
    RMemoryStream inflated;
    bool whole = false, tooLarge = false;
    try
    {
      RZLibStream zlib(&bytes, RZLibStream::kDecompress, 100);
      StoppableSource source(zlib);
      tooLarge = !inflated.AppendFrom(source, std::max<int64_t>(inflateRoom, 0));
      whole = !tooLarge;
    }
    catch (const RException&)
    {
      // Damaged zlib data is read as a plain document, which then fails on its own.
    }
    inflateRoom -= inflated.GetSize();
    RThrowIfBackgroundWorkStopped();
    if (tooLarge)
      ThrowTooLarge();
    if (whole)
    {
      inflated.Seek(0, RStream::kFromStart);
      StoppableSource source(inflated);
      tree.LoadFromStream(source, maxTreeBytes);
      return;
    }
    bytes.Seek(0, RStream::kFromStart);
  }
  StoppableSource source(bytes);
  tree.LoadFromStream(source, maxTreeBytes);
}

// Nesting beyond the limit throws the reader's message; the walk keeps its own stack.
void CheckDepth(RXmlItem& tree, int32_t maxDepth)
{
  std::vector<RXmlItem*> pending{&tree};
  for (uint32_t walked = 0; !pending.empty(); ++walked)
  {
    if ((walked & 4095) == 0)
      RThrowIfBackgroundWorkStopped();
    RXmlItem* item = pending.back();
    pending.pop_back();
    if (item->GetDepth() - tree.GetDepth() > maxDepth)
      throw RException(RString(), Translate(RString("Elements are nested too deeply."), RString()), RException::DataError);
    for (RXmlItem* child : item->GetSubItems())
      pending.push_back(child);
  }
}

// What the expanded presets of one reply may still take.
struct ReplyRoom
{
  int64_t inflated;  // text inflated
  int64_t tree;      // the received tree's cost
};

// Replaces a received compressed preset by its plain form, in place, within what the reply
// has room for; false when it is none, and the preset is then to be dropped.
bool ExpandReceived(RXmlItem& preset, ReplyRoom& room, const RPresetExchangeLimits& limits)
{
  const int64_t compressedCost = PresetTreeCost(preset);
  try
  {
    RMemoryStream bytes;
    preset.GetBinaryValue(bytes, false);
    ParseBounded(bytes, preset, room.inflated, room.tree + compressedCost);
    CheckDepth(preset, limits.maxDepth);
  }
  catch (const RException&)
  {
    RThrowIfBackgroundWorkStopped();
    room.tree += compressedCost;
    return false;
  }
  // A plain form that claims to be compressed again would be expanded without bounds later.
  const bool plain = IsNamed(preset, kPreset) && !preset.HasAttribute("compressed");
  room.tree += compressedCost - (plain ? PresetTreeCost(preset) : 0);
  return plain;
}

void KeepShapes(RXmlItem& folder, ReplyRoom& room, const RPresetExchangeLimits& limits)
{
  folder.DeleteSubItemsIf([&room, &limits](RXmlItem& child) {
    RThrowIfBackgroundWorkStopped();
    if (IsNamed(child, kFolder))
    {
      KeepShapes(child, room, limits);
      return false;
    }
    if (!IsNamed(child, kPreset))
      return true;
    if (!child.HasAttribute("compressed"))
      return false;
    // The outer element's name and index are the ones the exchange goes by.
    const RString name = child.name;
    const char* const keys[2] = {"name", kIndex};
    std::pair<bool, RString> kept[2];
    for (int32_t i = 0; i < 2; ++i)
      kept[i] = {child.HasAttribute(keys[i]), child.GetAttribute(RString(keys[i]), RString())};
    if (!ExpandReceived(child, room, limits))
      return true;
    for (int32_t i = 0; i < 2; ++i)
      if (kept[i].first)
        child.SetAttribute(RString(keys[i]), kept[i].second);
      else
        child.RemoveAttribute(RString(keys[i]));
    child.name = name;
    return false;
  });
}

// An exchange index: an optional "-" and decimal digits up to the first other character,
// fallback without digits. Values outside int32 throw.
int64_t ParseIndex(const RXmlItem& item, int64_t fallback)
{
  if (!const_cast<RXmlItem&>(item).HasAttribute(kIndex))
    return fallback;
  const RString text = item.GetAttribute(RString(kIndex), RString());
  int32_t at = 0;
  const bool negative = text.GetLength() > 0 && text.At(0) == u'-';
  if (negative)
    ++at;
  int64_t value = 0;
  bool digits = false;
  for (; at < text.GetLength() && text.At(at) >= u'0' && text.At(at) <= u'9'; ++at)
  {
    digits = true;
    value = value * 10 + (text.At(at) - u'0');
    if (value > int64_t(INT32_MAX) + 1)
      break;
  }
  if (!digits)
    return 0;
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX)
    throw RException(RString(), Translate(RString("The preset exchange server sent an invalid preset index."), RString()),
                     RException::DataError);
  return value;
}

RAttributeList Fields(std::initializer_list<std::pair<const char*, RString>> pairs)
{
  RAttributeList list;
  for (const auto& pair : pairs)
    list.Add(new RAttribute{RString(pair.first), pair.second});
  return list;
}

// Every preset of the folder and its sub-folders without an index gets the value.
void MarkUnindexed(RXmlItem& tree, const RString& value)
{
  RPresetList presets;
  CollectPresets(&tree, presets);
  for (RXmlItem* preset : presets)
    if (!preset->HasAttribute(kIndex))
      preset->SetAttribute(RString(kIndex), value);
}

// The item's name, value and attributes, without its children.
void CopyOwnContent(const RXmlItem& source, RXmlItem& target)
{
  target.name = source.name;
  target.value = source.value;
  RAttributeList attributes;
  for (const RAttribute* attribute : source.GetAttributes())
    attributes.Add(new RAttribute(*attribute));
  target.TakeAttributes(attributes);
}

// Copies into upload, which holds the folder's own content, the folder's presets never
// offered, named and not called "preset", its other elements, and its sub-folders the same
// way, leaving out those then with neither attributes nor children; answers how many presets
// were copied. Only what is sent is copied.
int32_t CopyUpload(const RXmlItem& folder, RXmlItem& upload)
{
  int32_t kept = 0;
  for (const RXmlItem* child : folder.GetSubItems())
  {
    RThrowIfBackgroundWorkStopped();
    if (IsNamed(*child, kPreset))
    {
      if (const_cast<RXmlItem*>(child)->HasAttribute(kIndex))
        continue;
      const RString name = child->GetRequiredAttribute(RString("name"));
      if (name.IsEmpty() || name.FindNoCase(RString(kPreset), 0) >= 0)
        continue;
      ++kept;
    }
    RXmlItem* copy = new RXmlItem;
    upload.AppendChild(copy);
    if (!IsNamed(*child, kFolder))
    {
      *copy = *child;
      continue;
    }
    CopyOwnContent(*child, *copy);
    kept += CopyUpload(*child, *copy);
    if (copy->GetAttributeCount() == 0 && copy->GetSubItemCount() == 0)
      copy->Delete();
  }
  return kept;
}

// Removes the presets below the base index from the folder and its sub-folders.
void DropBelow(RXmlItem& folder, int64_t base)
{
  folder.DeleteSubItemsIf([base](RXmlItem& child) {
    RThrowIfBackgroundWorkStopped();
    if (IsNamed(child, kFolder))
    {
      DropBelow(child, base);
      return false;
    }
    return IsNamed(child, kPreset) && ParseIndex(child, -1) < base;
  });
}

// What an exchange reports as it goes: its start once the preset file was read, five steps
// and one text.
class ExchangeProgress
{
public:
  virtual ~ExchangeProgress() = default;
  virtual void Begin() {}
  virtual void Step() {}
  virtual void SetText(const char*) {}

  static RSharedContentData Text(const char* text) { return RSharedContentData(Translate(RString(text), RString()), 24); }
};

// The exchange's progress window, built on the bar's settings; no Cancel button unless asked.
std::unique_ptr<RProgressWindow> MakeProgressWindow(RControl* owner, bool cancel)
{
  RProgressWindow::Settings settings;
  settings.info = ExchangeProgress::Text("Searching for internet connection for online preset exchange");
  settings.owner = owner;
  settings.minimum = 0;
  settings.maximum = 5;
  settings.value = 0;
  settings.showCancel = cancel ? 1 : 0;
  settings.barCount = 1;
  auto window = std::make_unique<RProgressWindow>(settings);
  window->ShowAndActivate();
  return window;
}

// The progress window of an exchange on the calling thread, while windows exist; every step
// processes pending messages. [GUI thread]
class WindowProgress : public ExchangeProgress
{
public:
  explicit WindowProgress(RControl* owner) : owner(owner) {}
  void Begin() override
  {
    if (RWindows::Get())
      window = MakeProgressWindow(owner, false);
  }
  void Step() override
  {
    if (window)
      window->AddProgress(1, 0);
  }
  void SetText(const char* text) override
  {
    if (window)
      window->SetText(Text(text), 0);
  }

private:
  RControl* const owner;
  std::unique_ptr<RProgressWindow> window;
};

// A request's stream, each of its waits bounded by the limits and all by the exchange's
// deadline.
void Bound(RHTTPStream& http, const RPresetExchangeLimits& limits, int64_t deadline)
{
  http.SetLimits(limits);
  http.SetDeadline(deadline);
}

void Receive(const RString& host, const RString& path, uint16_t port, const RString& id, RXmlItem& received,
             ExchangeProgress& progress, const RPresetExchangeLimits& limits, int64_t deadline)
{
  RHTTPStream http;
  Bound(http, limits, deadline);
  const RAttributeList fields = Fields({{"id", id}, {"cmd", RString("receive")}});
  http.OpenPost(host, path, &fields, port);
  progress.Step();
  progress.SetText("Performing online preset exchange");
  http.SendRequest(1);
  // A redirection that was not followed (to another host, or a second one) carries no presets.
  if (http.GetStatusCode() / 100 == 3)
    ThrowUnreachable();
  ReadPresetExchangeReply(http, received, limits);
}

void Send(const RString& host, const RString& path, uint16_t port, const RString& id, const RXmlItem& upload,
          const RPresetExchangeLimits& limits, int64_t deadline)
{
  RMemoryStream compressed;
  upload.SaveCompressed(compressed, RString("utf-8"));
  const RAttributeList fields =
      Fields({{"id", id}, {"cmd", RString("send")}, {"data", compressed.ReadAsHexText(true)}});
  RHTTPStream http;
  Bound(http, limits, deadline);
  http.OpenPost(host, path, &fields, port);
  try
  {
    http.SendRequest(1);
    RMemoryStream reply;
    // The first line decides; the rest of the reply is not read.
    char line[256];
    const int32_t n = http.Read(line, sizeof line);
    if (n > 0)
      reply.Write(line, n);
    reply.Seek(0, RStream::kFromStart);
    if (RString::CompareNoCase(reply.LoadLine().TrimCopy(), RString("OK")) != 0)
      ThrowUnreachable();
  }
  catch (const RException&)
  {
    ThrowUnreachable();
  }
}

void ReadUserFile(const RString& path, RXmlItem& tree)
{
  tree.name = RString("presets");
  if (ReadPresetFile(path, tree) == RPresetFileState::Unreadable)
    throw RException(RString(),
                     RFormatter(Translate(RString("Could not read the preset file \"{0}\"."), RString())).ArgString(path).GetResult(),
                     RException::DataError);
}

// Sets "LastOnlineExchange" in the user's file, from a fresh read under its lock; a stopped
// exchange writes nothing.
void RecordExchange(const RString& path, const RString& started)
{
  RThrowIfBackgroundWorkStopped();
  RFile::CreatePath(ExtractDirectory(path));
  RPresetFileLock lock(path);
  RXmlItem fresh;
  ReadUserFile(path, fresh);
  fresh.SetAttribute(RString("LastOnlineExchange"), started);
  WritePresetFile(path, fresh);
}
}  // namespace

void SetPresetExchangeServer(const RString& server)
{
  ExchangeServer() = server;
}

RString GetPresetExchangeServer()
{
  return ExchangeServer();
}

RString GetPresetExchangeAddress()
{
  return RString("http://") + ExchangeServer() + RString("/ronlinepresetexchange.php");
}

void ReadPresetExchangeReply(RStream& body, RXmlItem& tree, const RPresetExchangeLimits& limits)
{
  RMemoryStream reply;
  if (!reply.AppendFrom(body, limits.maxReplyCharacters))
    ThrowTooLarge();
  // Lines may end in CR LF as well as LF.
  RMemoryStream text;
  const uint8_t* data = reply.GetData();
  const int32_t size = int32_t(reply.GetSize());
  int32_t from = 0;
  for (int32_t at = 0; at < size; ++at)
    if (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n')
    {
      text.Write(data + from, at - from);
      from = at + 1;
    }
  text.Write(data + from, size - from);
  text.Seek(0, RStream::kFromStart);
  RHexaStream hexadecimal(&text);
  StoppableSource source(hexadecimal);
  RMemoryStream bytes;
  bytes.AppendFrom(source, limits.maxReplyCharacters);
  int64_t inflateRoom = limits.maxDocumentBytes;
  ParseBounded(bytes, tree, inflateRoom, limits.maxTreeBytes);
  CheckDepth(tree, limits.maxDepth);
}

void KeepExchangeShapes(RXmlItem& tree, const RPresetExchangeLimits& limits)
{
  // What the reply's presets expand to is charged to one room: no reply holds more than a
  // plain document may, however many compressed presets it carries.
  ReplyRoom room{limits.maxDocumentBytes, limits.maxTreeBytes - PresetTreeCost(tree)};
  KeepShapes(tree, room, limits);
}

int32_t DropTakenExchangePresets(RXmlItem& received)
{
  const int64_t base = ParseIndex(received, 0);
  int64_t highest = 0;
  RPresetList offered;
  CollectPresets(&received, offered);
  for (RXmlItem* preset : offered)
  {
    if (!preset->HasAttribute("name"))
      return 0;
    highest = std::max(highest, ParseIndex(*preset, -1));
  }
  if (highest >= INT32_MAX)
    throw RException(RString(), Translate(RString("The preset exchange server sent an invalid preset index."), RString()),
                     RException::DataError);
  DropBelow(received, base);
  return int32_t(highest + 1);
}

namespace
{
// One exchange over the preset file at filePath for the family id, reporting to progress; it
// touches windows only through that. [any thread]
int32_t Exchange(const RString& filePath, const RString& id, const RString& address, ExchangeProgress& progress,
                 const RPresetExchangeLimits& limits)
{
  RXmlItem user;
  ReadUserFile(filePath, user);
  const RString started = RDateTime::NowLocal().ToText();
  progress.Begin();

  RString host, path;
  uint16_t port = 80;
  ParseURL(address, host, path, port);
  // One time limit spans every request of the exchange.
  const int64_t deadline = RSocketStream::MonotonicMilliseconds() + limits.totalMilliseconds;

  RXmlItem received;
  try
  {
    Receive(host, path, port, id, received, progress, limits, deadline);
    KeepExchangeShapes(received, limits);
  }
  catch (const RException&)
  {
    RThrowIfBackgroundWorkStopped();
    received.ClearContent();
  }
  if (received.GetAttributeCount() == 0 && received.GetSubItemCount() == 0)
  {
    // Recorded, so that the automatic step waits an interval before it asks again.
    RecordExchange(filePath, started);
    ThrowUnreachable();
  }
  progress.Step();

  // A received preset without a name ends the exchange.
  const int32_t newIndex = DropTakenExchangePresets(received);
  if (newIndex == 0)
    return 0;
  // A preset without a name in the user's tree ends the exchange before anything is sent;
  // nothing is copied for finding it.
  CheckPresetTreesMerge(user, received);
  progress.Step();

  RXmlItem upload;
  CopyOwnContent(user, upload);
  const int32_t kept = CopyUpload(user, upload);
  progress.Step();
  if (kept > 0)
    Send(host, path, port, id, upload, limits, deadline);
  progress.Step();

  // Written from a fresh read under the file's lock, so that a change made meanwhile stays.
  int32_t added = 0;
  {
    RFile::CreatePath(ExtractDirectory(filePath));
    RPresetFileLock lock(filePath);
    RXmlItem fresh;
    ReadUserFile(filePath, fresh);
    added = MergePresetTrees(fresh, received, newIndex);
    if (kept > 0)
      MarkUnindexed(fresh, RString("0"));
    fresh.SetAttribute(RString("LastOnlineExchange"), started);
    fresh.SetAttribute(RString(kIndex), RString::FromInteger(newIndex));
    WritePresetFile(filePath, fresh);
  }
  progress.Step();
  return added;
}

// An automatic exchange in the background and the windows that wait for its outcome.
struct AutomaticExchange
{
  std::atomic<bool> working{true};  // until the work has returned, also by throwing
  int32_t added = 0;                // written by the work before it returns
  std::vector<std::function<void()>> waiting;  // [GUI thread]
};

// The automatic exchanges started, by preset file. [GUI thread]
std::map<std::string, std::shared_ptr<AutomaticExchange>>& AutomaticExchanges()
{
  static std::map<std::string, std::shared_ptr<AutomaticExchange>> exchanges;
  return exchanges;
}

std::string FileKey(const RString& path)
{
  const RSharedBuffer bytes = path.ToUTF8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}
}  // namespace

int32_t PerformOnlinePresetExchange(RPresetManagerBase& manager, const RString& address, RControl* owner,
                                    const RPresetExchangeLimits& limits)
{
  WindowProgress progress(owner);
  return Exchange(manager.GetPresetFilePath(), manager.name, address, progress, limits);
}

namespace
{
class ExchangeNow;
// The "Exchange now!" that runs; a second click meanwhile does nothing. [any thread]
std::atomic<ExchangeNow*> runningNow{nullptr};

// "Exchange now!" in the background: the exchange reports from its thread, and the GUI thread
// shows that in the progress window, whose Cancel stops the exchange.
class ExchangeNow : public REventTarget, public ExchangeProgress
{
public:
  explicit ExchangeNow(RControl* owner) : owner(owner) { changed.AddHandler(this, &ExchangeNow::OnChanged); }
  // A stopped exchange never finishes: the next click may start another.
  ~ExchangeNow() override
  {
    ExchangeNow* self = this;
    runningNow.compare_exchange_strong(self, nullptr);
  }

  // [worker thread]
  void Step() override
  {
    ++steps;
    changed.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
  }
  void SetText(const char*) override
  {
    exchanging = true;
    changed.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
  }

  // [GUI thread]
  // Before the work starts: the window dispatches messages as it is built.
  void Show()
  {
    window = MakeProgressWindow(owner, true);
    window->cancelButton->OnButtonClick.AddHandler(this, &ExchangeNow::OnCancel);
  }
  // Waits while the window dispatches messages in an update.
  void Finish(std::shared_ptr<ExchangeNow> self)
  {
    if (updating)
    {
      finishing = std::move(self);
      return;
    }
    window.reset();
    // The owner may have closed while the server was asked.
    RControl* const shown = RControl::IsAlive(owner) ? owner : nullptr;
    if (failed)
      ShowErrorMessage(RSharedContentData(failure, 24), shown);
    else if (added > 0)
      ShowInformationMessage(
          RSharedContentData(RFormatter(Translate(RString("{0} presets have been added."), RString())).ArgInteger(added), 24),
          nullptr);
    else
      ShowInformationMessage(Text("There are no new presets available. Note that presets are managed by our "
                                  "administrators and this is done usually once a week."),
                             shown);
  }

  RControl* const owner;
  uint64_t work = 0;  // [GUI thread]
  int32_t added = 0;  // written by the work before it returns
  bool failed = false;  // likewise, with the failure's message
  RString failure;

private:
  int32_t OnChanged(ROnNotifyParams*)
  {
    if (!window || updating)
      return 0;
    // The window dispatches pending messages as it repaints: what they finish or cancel
    // waits for it.
    updating = true;
    try
    {
      if (exchanging.exchange(false))
        window->SetText(Text("Performing online preset exchange"), 0);
      window->SetProgress(steps.load(), 0);
    }
    catch (const RException&)
    {
      // Cancelled: the Cancel click's handler follows.
    }
    updating = false;
    if (cancelling)
      Cancel();
    if (finishing)
    {
      // This object may go with the last reference.
      const std::shared_ptr<ExchangeNow> self = std::move(finishing);
      Finish(self);
    }
    return 0;
  }
  // After the Cancel button's own question.
  int32_t OnCancel(ROnClickParams*)
  {
    if (!window || !window->IsCancelled())
      return 0;
    if (updating)
      cancelling = true;
    else
      Cancel();
    return 0;
  }
  void Cancel()
  {
    cancelling = false;
    RStopBackgroundWork(work);
    window.reset();
    ExchangeNow* self = this;
    runningNow.compare_exchange_strong(self, nullptr);
  }

  std::atomic<int32_t> steps{0};
  std::atomic<bool> exchanging{false};
  REvent<ROnNotifyParams, RHandlerNoAdditionals> changed;
  // [GUI thread]
  std::unique_ptr<RProgressWindow> window;
  bool updating = false;
  bool cancelling = false;
  std::shared_ptr<ExchangeNow> finishing;
};

}  // namespace

void ExchangePresetsNow(RPresetManagerBase& manager, const RString& address, RControl* owner,
                        const RPresetExchangeLimits& limits)
{
  if (runningNow.load() != nullptr)
    return;
  auto now = std::make_shared<ExchangeNow>(owner);
  now->Show();
  now->work = RRunInBackground(
      [now, filePath = manager.GetPresetFilePath(), id = manager.name, address, limits] {
        try
        {
          now->added = Exchange(filePath, id, address, *now, limits);
        }
        catch (const RException& error)
        {
          now->failed = true;
          now->failure = error.GetMessage();
        }
      },
      [now] {
        runningNow = nullptr;
        now->Finish(now);
      });
  runningNow = now.get();
}

bool RunAutomaticPresetExchange(RPresetManagerBase& manager, const RString& address, int32_t intervalDays,
                                RXmlItem& tree, std::function<void()> added, const RDateTime& now,
                                const RPresetExchangeLimits& limits)
{
  if (address.IsEmpty())
    return false;
  if (tree.HasAttribute("LastOnlineExchange"))
  {
    const RDateTime last = RDateTime::FromText(tree.GetAttribute(RString("LastOnlineExchange"), RString()));
    if (now.ToSeconds() - last.ToSeconds() <= int64_t(intervalDays) * 86400)
      return false;
  }
  const RString filePath = manager.GetPresetFilePath();
  const std::string key = FileKey(filePath);
  auto& exchanges = AutomaticExchanges();
  // A window built while the file's exchange still asks the server waits for that one.
  if (const auto running = exchanges.find(key); running != exchanges.end() && running->second->working)
  {
    running->second->waiting.push_back(std::move(added));
    return true;
  }
  auto exchange = std::make_shared<AutomaticExchange>();
  exchange->waiting.push_back(std::move(added));
  exchanges[key] = exchange;
  try
  {
    RRunInBackground(
        [exchange, filePath, id = manager.name, address, limits] {
          struct Returned
          {
            AutomaticExchange& exchange;
            ~Returned() { exchange.working = false; }
          } returned{*exchange};
          try
          {
            ExchangeProgress unseen;
            exchange->added = Exchange(filePath, id, address, unseen, limits);
          }
          catch (const RException&)
          {
          }
        },
        [exchange, key] {
          auto& exchanges = AutomaticExchanges();
          if (const auto entry = exchanges.find(key); entry != exchanges.end() && entry->second == exchange)
            exchanges.erase(entry);
          if (exchange->added > 0)
            for (const std::function<void()>& waiter : exchange->waiting)
              waiter();
        });
  }
  catch (...)
  {
    exchanges.erase(key);
    throw;
  }
  return true;
}
