#pragma once

#include <cstdint>
#include <functional>

#include "foundation/RDateTime.h"
#include "foundation/RString.h"
#include "io/RXmlItem.h"
#include "io/net/RHTTPStream.h"

class RControl;
class RPresetManagerBase;
class RStream;

// Bounds of one online preset exchange; a reply beyond them fails like an unreachable server.
// The total time spans all requests of the exchange, from its first connect on.
struct RPresetExchangeLimits : RHTTPLimits
{
  int64_t maxReplyCharacters = 8 << 20; // hexadecimal text of a reply body
  // The document after inflating, and the received compressed presets inflated, all
  // together: as much text as the reader's default tree bound takes.
  int64_t maxDocumentBytes = RXmlItem::DefaultTreeLimit / 2;
  // The received tree by the reader's costs, its compressed presets expanded: a reply holds
  // no more than a plain document may.
  int64_t maxTreeBytes = RXmlItem::DefaultTreeLimit;
  int32_t maxDepth = 64;                // element nesting below the document's root
};

// The maker's exchange server as "host" or "host:port", a setting of the program; the
// address of its exchange page is built from it. [GUI thread]
void SetPresetExchangeServer(const RString& server);
RString GetPresetExchangeServer();
RString GetPresetExchangeAddress();

// Reads a receive reply: hexadecimal text (either case; a last odd character is dropped) of
// a zlib stream or a plain XML document. Throws RException past a limit, on a character that
// is no digit, and for markup that does not parse.
void ReadPresetExchangeReply(RStream& body, RXmlItem& tree, const RPresetExchangeLimits& limits);

// Keeps of a received tree only what may be merged: "preset" elements and "Directory"
// folders below the root and in folders. A compressed preset is replaced by its plain form,
// or dropped when that is no "preset" document or does not fit in what the limits leave of
// the whole reply.
void KeepExchangeShapes(RXmlItem& tree, const RPresetExchangeLimits& limits);

// Removes the received presets below the root's base index (its "ExchangeIndex", 0 when
// missing; a preset's missing index counts as -1) and answers the exchange's new index, the
// highest index received plus one. 0 when a received preset has no name: the exchange then
// takes nothing. Throws RException for an index beyond int32.
int32_t DropTakenExchangePresets(RXmlItem& received);

// One exchange with the page at address: receives the published presets, merges the new
// ones into the preset file, uploads the user's presets never offered, and saves the file,
// with a progress window owned by owner while windows exist. Answers the number of presets
// added. Throws RException "Could not access the preset exchange server." when the server
// can't be reached or its reply is unreadable; the file is then left as it was. An existing
// file that can't be read is never written. Runs synchronously on the calling thread, which
// waits on the network: the program runs it in the background (ExchangePresetsNow and the
// automatic exchange). Stopping that background work ends the exchange in whatever step it
// is, and a stopped exchange writes no file. [GUI thread while windows exist, else any thread]
int32_t PerformOnlinePresetExchange(RPresetManagerBase& manager, const RString& address, RControl* owner,
                                    const RPresetExchangeLimits& limits = RPresetExchangeLimits());

// "Exchange now!": an exchange over the address, whatever the switch says, then a message
// box with the outcome (errors as plain text) owned by owner while that exists. Returns at
// once: the exchange runs in the background, its progress window in front while the GUI
// thread goes on; the window's Cancel stops it without a message. A click while one runs does
// nothing. [GUI thread]
void ExchangePresetsNow(RPresetManagerBase& manager, const RString& address, RControl* owner,
                        const RPresetExchangeLimits& limits = RPresetExchangeLimits());

// The exchange a preset window starts while being built from tree, its copy of the file:
// only with an address, and only when more than intervalDays have passed since the tree's
// "LastOnlineExchange" (a value that can't be read throws). The exchange runs in the
// background without a progress window, and its errors are dropped; when it added presets,
// added runs on the GUI thread, so that the window reads the file again. While one runs for
// the manager's file, a second window waits for its outcome instead of asking the server again.
// True when the window waits for an exchange. [GUI thread]
bool RunAutomaticPresetExchange(RPresetManagerBase& manager, const RString& address, int32_t intervalDays,
                                RXmlItem& tree, std::function<void()> added, const RDateTime& now = RDateTime::NowLocal(),
                                const RPresetExchangeLimits& limits = RPresetExchangeLimits());
